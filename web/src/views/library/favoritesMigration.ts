// Turns a signed-in account's ToneHarbor likes into library favourites, once
// per account: a stored marker says it is done; a failure is tried again at
// the next change of the signed-in account.
import { favoritesMigratedKey, readStorage, writeStorage } from "../../core/storage";
import type { AuthStatus } from "../../core/types";

const DONE = "done";

export const signedInAccount = (status: AuthStatus | undefined): string | null =>
  status?.isSignedIn ? status.accountEmail : null;

export function createFavoritesMigration(migrate: () => Promise<unknown>) {
  let attempted: string | null = null;
  return {
    /** Called with the signed-in account's e-mail whenever it changes. */
    accountChanged(email: string | null) {
      if (email === null || email === attempted) return;
      const key = favoritesMigratedKey(email);
      if (readStorage(key) === DONE) return;
      attempted = email;
      migrate().then(
        () => writeStorage(key, DONE),
        () => {
          if (attempted === email) attempted = null;
        },
      );
    },
  };
}
