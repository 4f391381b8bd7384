import { useEffect } from "react";
import { libraryApi } from "../../core/api";
import { liveAuthStatus } from "../../core/liveSnapshot";
import { createFavoritesMigration, signedInAccount } from "./favoritesMigration";

// One per run: the attempted account is remembered for the life of the page.
const migration = createFavoritesMigration(() => libraryApi.migrateToneHarborFavorites());

/** Runs the favourites migration for each account that signs in while the window is shown. */
export function useFavoritesMigration(): void {
  const account = signedInAccount(liveAuthStatus());
  useEffect(() => migration.accountChanged(account), [account]);
}
