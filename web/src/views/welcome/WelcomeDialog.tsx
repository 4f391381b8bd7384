import { useState } from "react";
import { liveAuthStatus } from "../../core/liveSnapshot";
import { welcome, welcomeStore } from "../../core/onboarding";
import { useStore } from "../../core/store";
import { Dialog, DialogContent } from "../../ui/dialog";
import { LoginStep } from "./LoginStep";
import { ChooseStep, ImportStep, PlayStep, WelcomeTips, type WelcomeStep } from "./WelcomeSteps";

function WelcomeFlow({ finish, statistics, onStatisticsChange }: { finish: () => void; statistics: boolean; onStatisticsChange: (on: boolean) => void }) {
  const [step, go] = useState<WelcomeStep>("welcome");
  const auth = liveAuthStatus();
  const signedIn = () => auth?.isSignedIn === true;
  const props = { go, finish };
  return (
    <div data-slot="welcome-step" data-step={step}>
      {step === "welcome" && <WelcomeTips {...props} statistics={statistics} onStatisticsChange={onStatisticsChange} />}
      {step === "choose" && <ChooseStep {...props} signedIn={signedIn} />}
      {step === "play" && <PlayStep {...props} />}
      {step === "login" && <LoginStep {...props} />}
      {step === "import" && <ImportStep {...props} />}
    </div>
  );
}

/** The first-run dialog: tips, the statistics choice, and how to start. Any way of closing finishes it. */
export function WelcomeDialog() {
  const { seen } = useStore(welcomeStore);
  const [statistics, setStatistics] = useState(welcome.statisticsEnabled);
  const finish = () => welcome.finish(statistics);
  return (
    <Dialog open={!seen} onOpenChange={(open) => !open && finish()}>
      <DialogContent showCloseButton={false} aria-describedby={undefined} className="sm:max-w-md">
        <WelcomeFlow finish={finish} statistics={statistics} onStatisticsChange={setStatistics} />
      </DialogContent>
    </Dialog>
  );
}

