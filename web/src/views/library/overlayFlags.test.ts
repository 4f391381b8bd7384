import { afterEach, describe, expect, it, vi } from "vitest";
import { libraryOverlayFlags } from "./overlayFlags";

describe("library overlay flags", () => {
  afterEach(() => libraryOverlayFlags.reset());

  it("tells listeners only of real changes", () => {
    const heard = vi.fn();
    const stop = libraryOverlayFlags.subscribe(heard);
    libraryOverlayFlags.update({ selectedCount: 2 });
    libraryOverlayFlags.update({ selectedCount: 2 });
    libraryOverlayFlags.update({ selectedCount: 2, undoShowing: false });
    libraryOverlayFlags.update({ undoShowing: true });
    libraryOverlayFlags.reset();
    libraryOverlayFlags.reset();
    stop();
    expect(heard).toHaveBeenCalledTimes(3);
    expect(libraryOverlayFlags.get()).toEqual({ selectedCount: 0, undoShowing: false });
  });
});
