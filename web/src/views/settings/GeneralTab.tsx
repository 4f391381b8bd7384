import { useState } from "react";
import { accountApi } from "../../core/api";
import { liveAuthStatus } from "../../core/liveSnapshot";
import type { AuthStatus } from "../../core/types";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/feedback";
import { SettingsPage, SettingsSection } from "./SettingsPage";
import { SignInDialog } from "./SignInDialog";

const accountTitle = (status: AuthStatus | undefined) =>
  status?.isSignedIn ? (status.accountEmail ?? "Signed in") : "Not signed in";

function AccountAction({ status, onSignIn }: { status: AuthStatus | undefined; onSignIn: () => void }) {
  if (!status || status.isRestoring) return <Spinner aria-label="Checking Parrow Gate session" />;
  if (status.isSignedIn) {
    return (
      <Button variant="outline" onClick={() => accountApi.logOut().catch(() => {})}>
        Sign out
      </Button>
    );
  }
  return <Button onClick={onSignIn}>Sign in</Button>;
}

export function GeneralTab() {
  const status = liveAuthStatus();
  const [signingIn, setSigningIn] = useState(false);
  return (
    <SettingsPage title="General" line="Connected accounts and app-wide preferences.">
      <SettingsSection title="Parrow Gate Account">
        <div className="flex items-center justify-between gap-4 px-4 py-3">
          <div className="flex min-w-0 flex-col gap-0.5">
            <span data-slot="account-title" className="truncate font-medium">
              {accountTitle(status)}
            </span>
            <span className="text-muted-foreground">Browse and sync ToneHarbor tones with your Parrow Gate account.</span>
          </div>
          <AccountAction status={status} onSignIn={() => setSigningIn(true)} />
        </div>
      </SettingsSection>
      <SignInDialog open={signingIn} onClose={() => setSigningIn(false)} />
    </SettingsPage>
  );
}
