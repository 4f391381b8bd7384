// A list that draws its items anew (a virtualised list): the focus finds a
// dialog's opener again by its item's key, drawn again by the list when gone.
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { dialogOpened, installFocusKeeper, revealItemsWith } from "./focus-keeper";
import { focusItem } from "./focus-place";

/** An item of the list as the list draws it: a select button and a menu button. */
function drawItem(list: HTMLElement, key: string): HTMLElement {
  const item = document.createElement("div");
  Object.entries(focusItem(key)).forEach(([name, value]) => item.setAttribute(name, value));
  for (const label of ["Select", "Actions"]) {
    const button = document.createElement("button");
    button.setAttribute("aria-label", `${label} ${key}`);
    item.append(button);
  }
  list.append(item);
  return item;
}

/** The view with a list of items a, b and c, and a dialog opened from b's menu button. */
function openDialogFromItem() {
  const view = document.createElement("main");
  view.dataset.slot = "view";
  const list = document.createElement("div");
  view.append(list);
  document.body.append(view);
  const items = ["a", "b", "c"].map((key) => drawItem(list, key));
  items[1].querySelectorAll("button")[1].focus();
  const dialog = document.createElement("div");
  dialog.setAttribute("role", "dialog");
  dialog.dataset.state = "open";
  const field = document.createElement("input");
  dialog.append(field);
  document.body.append(dialog);
  dialogOpened(dialog);
  field.focus();
  /** Closes the dialog the way a form that goes with it does: its field leaves the page. */
  const close = () => {
    dialog.dataset.state = "closed";
    field.remove();
  };
  return { list, items, close };
}

const focusedLabel = () => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.tagName;

beforeAll(() => {
  // The page's layout, which jsdom lacks: every element is drawn.
  vi.spyOn(HTMLElement.prototype, "getClientRects").mockReturnValue([new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
  installFocusKeeper();
});

afterEach(() => document.body.replaceChildren());

describe("the focus given back to an opener in a list that draws its items anew", () => {
  it("the item drawn anew while the dialog was open: the same control of the new item", async () => {
    const opened = openDialogFromItem();
    opened.items[1].remove();
    const again = drawItem(opened.list, "b");
    opened.close();
    await vi.waitFor(() => expect(document.activeElement).toBe(again.querySelectorAll("button")[1]));
  });

  it("an item no longer drawn is drawn again by its list, and then has the focus", async () => {
    const opened = openDialogFromItem();
    opened.items[1].remove();
    const reveal = vi.fn((key: string) => {
      setTimeout(() => drawItem(opened.list, key));
      return true;
    });
    const stop = revealItemsWith(reveal);
    opened.close();
    await vi.waitFor(() => expect(focusedLabel()).toBe("Actions b"));
    expect(reveal).toHaveBeenCalledWith("b");
    stop();
  });

  it("a focused control whose item the list moves keeps the focus", async () => {
    const { list, items, close } = openDialogFromItem();
    close();
    await vi.waitFor(() => expect(focusedLabel()).toBe("Actions b"));
    list.append(items[1]);
    await vi.waitFor(() => expect(focusedLabel()).toBe("Actions b"));
    expect(items[1].isConnected).toBe(true);
  });

  it("an item its list does not hold any more: the nearest control of the list", async () => {
    const opened = openDialogFromItem();
    opened.items[1].remove();
    const stop = revealItemsWith(() => false);
    opened.close();
    await vi.waitFor(() => expect(focusedLabel()).toBe("Select a"));
    stop();
  });
});
