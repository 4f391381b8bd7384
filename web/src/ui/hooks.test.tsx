import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { startTransition, use, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useBusy } from "./useBusy";
import { useLastPresent } from "./useLastPresent";

let debug: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  debug = vi.spyOn(console, "debug").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("useBusy", () => {
  function BusyButton({ work }: { work: () => Promise<void> }) {
    const { busy, run } = useBusy();
    return (
      <button type="button" aria-busy={busy} onClick={() => run(work)}>
        Go
      </button>
    );
  }

  it.each([
    {
      name: "throws before it returns a promise",
      work: () => {
        throw new Error("no amp");
      },
    },
    { name: "rejects", work: () => Promise.reject(new Error("no amp")) },
  ])("is free again, with the failure logged, after work that $name", async ({ work }) => {
    const spy = vi.fn(work);
    render(<BusyButton work={spy} />);
    const button = screen.getByRole("button");
    await act(async () => fireEvent.click(button));
    expect(button.getAttribute("aria-busy")).toBe("false");
    await act(async () => fireEvent.click(button));
    expect(spy).toHaveBeenCalledTimes(2);
    expect(debug.mock.calls).toEqual([["[ui:tone] a busy control's work failed: Error: no amp"], ["[ui:tone] a busy control's work failed: Error: no amp"]]);
  });

  it("ignores a second start while the first runs", async () => {
    let finish = () => {};
    const spy = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(<BusyButton work={spy} />);
    const button = screen.getByRole("button");
    fireEvent.click(button);
    fireEvent.click(button);
    expect(spy).toHaveBeenCalledTimes(1);
    expect(button.getAttribute("aria-busy")).toBe("true");
    await act(async () => finish());
    expect(button.getAttribute("aria-busy")).toBe("false");
  });
});

describe("useLastPresent", () => {
  const never = new Promise<never>(() => {});

  function Shown({ value, waits }: { value: string | null; waits: boolean }) {
    const shown = useLastPresent(value);
    if (waits) use(never);
    return <p>{shown ?? "nothing"}</p>;
  }

  it("keeps the last value that was shown, not one from a render that was thrown away", async () => {
    let setProps: (props: { value: string | null; waits: boolean }) => void = () => {};
    function Host() {
      const [props, set] = useState<{ value: string | null; waits: boolean }>({ value: "first", waits: false });
      setProps = set;
      return <Shown {...props} />;
    }
    render(<Host />);
    // A transition that suspends is never shown: the screen keeps "first".
    await act(async () => startTransition(() => setProps({ value: "second", waits: true })));
    expect(screen.getByRole("paragraph").textContent).toBe("first");
    await act(async () => setProps({ value: null, waits: false }));
    expect(screen.getByRole("paragraph").textContent).toBe("first");
  });
});
