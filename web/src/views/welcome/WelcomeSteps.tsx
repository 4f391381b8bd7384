import { AntennaIcon, CloudDownloadIcon, CommandIcon, GuitarIcon, type LucideIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { startRequests } from "../../core/onboarding";
import { isMacintosh } from "../../core/shellOperations";
import { openMakerPage } from "../../frame/makerSite";
import { Button } from "../../ui/button";
import { Checkbox, Label } from "../../ui/checkbox";
import { DialogDescription, DialogTitle } from "../../ui/dialog";
import { BrindmoorLogo } from "./BrindmoorLogo";

export type WelcomeStep = "welcome" | "choose" | "play" | "login" | "import";

export interface StepProps {
  go: (step: WelcomeStep) => void;
  finish: () => void;
}

const tipTexts = () =>
  isMacintosh()
    ? ["Your Mac should be the only device connected to the Durud.", "Close Brindmoor (Cmd+Q) to use the Durud app again."]
    : ["This computer should be the only device connected to the Durud.", "Close the Brindmoor window to use the Durud app again."];

const Heading = ({ children }: { children: ReactNode }) => <h3 className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{children}</h3>;

export const IconTile = ({ icon: Icon }: { icon: LucideIcon }) => (
  <span className="flex size-12 items-center justify-center rounded-xl bg-muted">
    <Icon className="size-6" />
  </span>
);

function Tip({ icon: Icon, title, detail }: { icon: LucideIcon; title: string; detail: string }) {
  return (
    <div className="flex gap-3">
      <Icon className="mt-0.5 size-5 shrink-0 text-muted-foreground" />
      <div>
        <p className="font-semibold">{title}</p>
        <p className="text-muted-foreground">{detail}</p>
      </div>
    </div>
  );
}

export function WelcomeTips({ go, statistics, onStatisticsChange }: StepProps & { statistics: boolean; onStatisticsChange: (on: boolean) => void }) {
  const [connectionTip, quitTip] = tipTexts();
  return (
    <div className="flex flex-col gap-5">
      <div className="flex flex-col items-center gap-3 pt-2">
        <BrindmoorLogo />
        <DialogTitle className="text-xl font-semibold">Welcome to Brindmoor</DialogTitle>
      </div>
      <section className="flex flex-col gap-3">
        <Heading>General tips</Heading>
        <Tip icon={AntennaIcon} title="One connection at a time" detail={connectionTip} />
        <Tip icon={CommandIcon} title="Quit to release" detail={quitTip} />
      </section>
      <section className="flex flex-col gap-3">
        <Heading>Privacy</Heading>
        <Label className="items-start gap-3 font-normal">
          <Checkbox checked={statistics} onCheckedChange={(checked) => onStatisticsChange(checked === true)} aria-label="Share anonymous statistics" />
          <span className="flex flex-col gap-1">
            <span className="font-semibold">Share anonymous statistics</span>
            <span className="text-muted-foreground">Helps improve Brindmoor. Never linked to your identity or IP address.</span>
          </span>
        </Label>
      </section>
      <Button className="w-full" onClick={() => go("choose")}>
        Get Started
      </Button>
    </div>
  );
}

function OptionCard({ icon, title, line, onClick }: { icon: LucideIcon; title: string; line: string; onClick: () => void }) {
  return (
    <button type="button" className="flex items-center gap-3 rounded-xl border p-3 text-left hover:bg-muted" onClick={onClick}>
      <IconTile icon={icon} />
      <span className="flex flex-col">
        <span className="font-semibold">{title}</span>
        <span className="text-muted-foreground">{line}</span>
      </span>
    </button>
  );
}

export function ChooseStep({ go, finish, signedIn }: StepProps & { signedIn: () => boolean }) {
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <DialogTitle className="text-lg font-semibold">What do you want to do?</DialogTitle>
        <DialogDescription>You can always do the other one later.</DialogDescription>
      </div>
      <OptionCard icon={GuitarIcon} title="Start playing right now" line="Connect to your Durud and start jamming." onClick={() => go("play")} />
      <OptionCard
        icon={CloudDownloadIcon}
        title="Import my tones, then play"
        line="Bring the tones from your phone into Brindmoor first."
        onClick={() => go(signedIn() ? "import" : "login")}
      />
      <Button variant="ghost" onClick={finish}>
        Maybe later
      </Button>
    </div>
  );
}

export function StepFrame({ icon, title, children }: { icon?: LucideIcon; title: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-4">
      {icon && <IconTile icon={icon} />}
      <DialogTitle className="text-lg font-semibold">{title}</DialogTitle>
      {children}
    </div>
  );
}

export function PlayStep({ go, finish }: StepProps) {
  const [freed, setFreed] = useState(false);
  return (
    <StepFrame icon={GuitarIcon} title="Free up your Durud">
      <DialogDescription>
        Only one device can connect to your Durud at a time. Disconnect it from the Durud app and any other phones or tablets before scanning.
      </DialogDescription>
      <Label className="font-normal">
        <Checkbox checked={freed} onCheckedChange={(checked) => setFreed(checked === true)} />
        I've disconnected other devices from my Durud.
      </Label>
      <Button
        disabled={!freed}
        onClick={() => {
          startRequests.place("play");
          finish();
        }}
      >
        Start scanning
      </Button>
      <Button variant="ghost" onClick={() => go("choose")}>
        Back
      </Button>
    </StepFrame>
  );
}

export function ImportStep({ go, finish }: StepProps) {
  return (
    <StepFrame icon={CloudDownloadIcon} title="Import your tones">
      <DialogDescription>We'll pull your Durud app library from ToneVault into Brindmoor.</DialogDescription>
      <p className="text-muted-foreground">
        Haven't opened ToneVault in the Durud app yet?{" "}
        <button type="button" className="text-primary underline underline-offset-3" onClick={() => openMakerPage("/help/import-from-phone")}>
          Learn how
        </button>
      </p>
      <Button
        onClick={() => {
          startRequests.place("import");
          finish();
        }}
      >
        Import and start playing
      </Button>
      <Button variant="ghost" onClick={() => go("choose")}>
        Back
      </Button>
    </StepFrame>
  );
}
