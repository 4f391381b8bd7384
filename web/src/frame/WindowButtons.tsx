import { CopyIcon, MinusIcon, SquareIcon, XIcon, type LucideIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { shellWindow } from "../core/shellOperations";
import { cn } from "../ui/cn";
import { WithTooltip } from "../ui/tooltip";
import { windowChrome } from "../ui/window-chrome";

function useMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let active = true;
    const refresh = () =>
      shellWindow.isMaximized().then(
        (value) => active && setMaximized(value),
        () => {},
      );
    void refresh();
    const stop = shellWindow.onResized(() => void refresh());
    return () => {
      active = false;
      void stop.then((unlisten) => unlisten());
    };
  }, []);
  return maximized;
}

function WindowButton({ label, icon: Icon, onPress, className }: { label: string; icon: LucideIcon; onPress: () => void; className?: string }) {
  return (
    <WithTooltip tip={label}>
      <button
        type="button"
        data-slot="window-button"
        aria-label={label}
        onClick={onPress}
        className={cn("inline-flex h-9 w-11 items-center justify-center text-sidebar-foreground/80 transition-colors hover:bg-sidebar-accent", className)}
      >
        <Icon className="size-4" strokeWidth={1.5} />
      </button>
    </WithTooltip>
  );
}

const ignoreFailure = (call: () => Promise<unknown>) => () => void call().catch(() => {});

export function WindowButtons() {
  const maximized = useMaximized();
  return (
    <div {...windowChrome} className="pointer-events-auto fixed top-0 right-0 z-65 flex h-9 items-stretch" data-slot="window-buttons">
      <WindowButton label="Minimize" icon={MinusIcon} onPress={ignoreFailure(shellWindow.minimize)} />
      <WindowButton label={maximized ? "Restore" : "Maximize"} icon={maximized ? CopyIcon : SquareIcon} onPress={ignoreFailure(shellWindow.toggleMaximize)} />
      <WindowButton label="Close" icon={XIcon} onPress={ignoreFailure(shellWindow.close)} className="hover:bg-red-600 hover:text-white" />
    </div>
  );
}
