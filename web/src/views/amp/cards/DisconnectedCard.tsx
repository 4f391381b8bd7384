import { BluetoothOffIcon, GuitarIcon, type LucideIcon } from "lucide-react";
import { connectionActions, type ConnectionState } from "../../../core/connectionStore";
import { Button } from "../../../ui/button";
import { openBluetoothSettings } from "./bluetoothSettings";

interface CardText {
  icon: LucideIcon;
  title: string;
  message: string;
  button: string;
  action: () => void;
}

export function disconnectedCardText({ bluetoothIssue, lastError }: Pick<ConnectionState, "bluetoothIssue" | "lastError">): CardText {
  if (bluetoothIssue === "poweredOff") {
    return { icon: BluetoothOffIcon, title: "Bluetooth Is Off", message: "Turn on Bluetooth to connect to your Durud amp.", button: "Open Bluetooth Settings", action: openBluetoothSettings };
  }
  if (bluetoothIssue !== null) {
    return {
      icon: BluetoothOffIcon,
      title: "Bluetooth Access Needed",
      message: "Allow Brindmoor to use Bluetooth in System Settings, then try again.",
      button: "Open Bluetooth Settings",
      action: openBluetoothSettings,
    };
  }
  return { icon: GuitarIcon, title: "No Amp Connected", message: lastError ?? "Tap Scan to find your Durud amp", button: "Scan", action: connectionActions.startScan };
}

export function DisconnectedCard({ connection }: { connection: ConnectionState }) {
  const { icon: Icon, title, message, button, action } = disconnectedCardText(connection);
  return (
    <div data-slot="disconnected-card" className="flex flex-col items-center gap-3 text-center">
      <Icon className="size-10 text-muted-foreground" />
      <h2 className="text-xl font-semibold">{title}</h2>
      <p className="max-w-sm text-sm text-muted-foreground">{message}</p>
      <Button className="mt-2" onClick={action}>
        {button}
      </Button>
    </div>
  );
}
