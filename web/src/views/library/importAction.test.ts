import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFavoritesMigration, signedInAccount } from "./favoritesMigration";
import { importedPhrase, importLabel } from "./importAction";
import type { AuthStatus } from "../../core/types";

describe("import phrase", () => {
  it.each([
    { vault: 3, favorites: 2, alreadyInLibrary: 4, text: "Imported 5 new tones. 4 already in Brindmoor." },
    { vault: 1, favorites: 0, alreadyInLibrary: 0, text: "Imported 1 new tone." },
    { vault: 0, favorites: 0, alreadyInLibrary: 0, text: "Imported 0 new tones." },
    { vault: 0, favorites: 1, alreadyInLibrary: 1, text: "Imported 1 new tone. 1 already in Brindmoor." },
  ])("$vault + $favorites with $alreadyInLibrary present", (result) => {
    expect(importedPhrase(result)).toBe(result.text);
  });

  it.each([
    { importing: true, signedIn: true, label: "Importing Library & Favorites..." },
    { importing: false, signedIn: true, label: "Import Library & Favorites" },
    { importing: false, signedIn: false, label: "Sign In to Import Library & Favorites" },
  ])("label while importing=$importing, signed in=$signedIn", ({ importing, signedIn, label }) => {
    expect(importLabel(importing, signedIn)).toBe(label);
  });
});

describe("favourites migration", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => localStorage.clear());

  const settle = () => new Promise((resolve) => setTimeout(resolve));

  it("stores the marker under the lower-case e-mail and is not called again", async () => {
    const migrate = vi.fn(async () => null);
    createFavoritesMigration(migrate).accountChanged("A@B.com");
    await settle();
    expect(localStorage.getItem("bm:favMigrated:a@b.com")).toBe("done");
    const later = createFavoritesMigration(migrate);
    later.accountChanged("a@b.com");
    expect(migrate).toHaveBeenCalledTimes(1);
  });

  it("stores nothing on failure and runs again on the next change", async () => {
    const migrate = vi.fn(() => Promise.reject("offline"));
    const migration = createFavoritesMigration(migrate);
    migration.accountChanged("a@b.com");
    await settle();
    expect(localStorage.length).toBe(0);
    migration.accountChanged(null);
    migration.accountChanged("a@b.com");
    expect(migrate).toHaveBeenCalledTimes(2);
  });

  it("tries an account once per run while its call runs, and each account for itself", () => {
    const migrate = vi.fn(() => new Promise(() => {}));
    const migration = createFavoritesMigration(migrate);
    migration.accountChanged("a@b.com");
    migration.accountChanged("a@b.com");
    migration.accountChanged("c@d.com");
    expect(migrate).toHaveBeenCalledTimes(2);
  });

  it.each([
    { status: undefined, email: null },
    { status: { isSignedIn: false, accountEmail: "a@b.com" }, email: null },
    { status: { isSignedIn: true, accountEmail: "a@b.com" }, email: "a@b.com" },
  ])("the signed-in account of $status", ({ status, email }) => {
    expect(signedInAccount(status as AuthStatus | undefined)).toBe(email);
  });
});
