import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toneEditorActions, toneEditorStore } from "../../../core/toneEditorStore";
import { tone } from "../../../test-core";
import { installFakeShell, type FakeShell } from "../../../test-shell";
import { Knob } from "./Knob";
import { applyReport, ParameterControl } from "./ParameterControl";
import { Switch } from "./Switch";

// jsdom has no pointer events; a mouse event carrying the pointer's id stands in.
class TestPointerEvent extends MouseEvent {
  readonly pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 0;
  }
}
window.PointerEvent ??= TestPointerEvent as unknown as typeof PointerEvent;

let shell: FakeShell;
beforeEach(() => {
  vi.spyOn(console, "debug").mockImplementation(() => {});
  shell = installFakeShell({ ui_log: { ok: true, value: null } });
});
afterEach(() => {
  cleanup();
  shell.remove();
  vi.restoreAllMocks();
});

const slider = () => screen.getByRole("slider");

/** A knob whose reports come back as its value, as the editor panel does through the store. */
function HeldKnob({ initial, max, onReport }: { initial: number; max?: number; onReport: (value: number) => void }) {
  const [value, setValue] = useState(initial);
  const report = (next: number) => {
    onReport(next);
    setValue(next);
  };
  return <Knob label="Gain" value={value} max={max} accent="#ef4444" onChange={report} />;
}

function drag(moves: [dx: number, dy: number][]) {
  const start = { clientX: 100, clientY: 400, pointerId: 1, button: 0 };
  fireEvent.pointerDown(slider(), start);
  for (const [dx, dy] of moves) fireEvent.pointerMove(slider(), { ...start, clientX: 100 + dx, clientY: 400 + dy });
  fireEvent.pointerUp(slider(), start);
}

describe("knob drag", () => {
  it.each([
    { name: "105 px up raises 0.2 to 0.7", moves: [[0, -105]], last: 0.7 },
    { name: "105 px up and 105 px left changes nothing", moves: [[-105, -105]], last: 0.2 },
    { name: "300 px up ends at the top", moves: [[0, -300]], last: 1 },
    { name: "back down to 168 px above the start is still the top", moves: [[0, -300], [0, -168]], last: 1 },
    { name: "under 168 px above the start it falls", moves: [[0, -300], [0, -167]], last: 0.2 + 167 / 210 },
  ] as const)("$name", ({ moves, last }) => {
    const reports: number[] = [];
    render(<HeldKnob initial={0.2} onReport={(value) => reports.push(value)} />);
    drag(moves as unknown as [number, number][]);
    expect(reports.at(-1)).toBeCloseTo(last, 9);
  });

  it("ignores a second pointer and buttons other than the primary", () => {
    const onReport = vi.fn();
    render(<HeldKnob initial={0.2} onReport={onReport} />);
    fireEvent.pointerDown(slider(), { clientX: 0, clientY: 0, pointerId: 1, button: 2 });
    fireEvent.pointerMove(slider(), { clientX: 0, clientY: -50, pointerId: 1 });
    fireEvent.pointerDown(slider(), { clientX: 0, clientY: 0, pointerId: 1, button: 0 });
    fireEvent.pointerMove(slider(), { clientX: 0, clientY: -50, pointerId: 2 });
    expect(onReport).not.toHaveBeenCalled();
  });
});

describe("knob keys, wheel and display", () => {
  it.each([
    { name: "End on an EQ level goes to 1.2", initial: 0.5, max: 1.2, act: () => fireEvent.keyDown(slider(), { key: "End" }), value: 1.2, text: "120%" },
    { name: "Home goes to 0", initial: 0.5, max: 1, act: () => fireEvent.keyDown(slider(), { key: "Home" }), value: 0, text: "0%" },
    { name: "double-click on an EQ level gives 0.6", initial: 0.1, max: 1.2, act: () => fireEvent.doubleClick(slider()), value: 0.6, text: "60%" },
    { name: "an arrow on an EQ level moves 0.012", initial: 0.6, max: 1.2, act: () => fireEvent.keyDown(slider(), { key: "ArrowUp" }), value: 0.612, text: "61%" },
    { name: "Shift+← moves 5 % of the range", initial: 0.6, max: 1, act: () => fireEvent.keyDown(slider(), { key: "ArrowLeft", shiftKey: true }), value: 0.55, text: "55%" },
    { name: "a wheel of 100 px down lowers by 100/210", initial: 0.8, max: 1, act: () => fireEvent.wheel(slider(), { deltaY: 100, deltaMode: 0 }), value: 0.8 - 100 / 210, text: "32%" },
    { name: "a wheel of one line down lowers by 0.04", initial: 0.8, max: 1, act: () => fireEvent.wheel(slider(), { deltaY: 1, deltaMode: 1 }), value: 0.76, text: "76%" },
  ])("$name", ({ initial, max, act: press, value, text }) => {
    const reports: number[] = [];
    render(<HeldKnob initial={initial} max={max} onReport={(next) => reports.push(next)} />);
    press();
    expect(reports.at(-1)).toBeCloseTo(value, 9);
    expect(slider().getAttribute("aria-valuetext")).toBe(text);
  });

  it("leaves other keys to the page and stops the ones it handles", () => {
    const outer = vi.fn();
    render(
      <div onKeyDown={(event) => outer(event.key)}>
        <Knob label="Gain" value={0.5} accent="#000" onChange={() => {}} />
      </div>,
    );
    fireEvent.keyDown(slider(), { key: "ArrowLeft" });
    fireEvent.keyDown(slider(), { key: "Enter" });
    expect(outer.mock.calls).toEqual([["Enter"]]);
  });

  it("shows a value above max as max", () => {
    render(<Knob label="Gain" value={1.001} accent="#000" onChange={() => {}} />);
    expect(slider().getAttribute("aria-valuetext")).toBe("100%");
    expect(slider().getAttribute("aria-valuenow")).toBe("1");
  });
});

describe("switch", () => {
  it.each([
    { value: 0.5, checked: "false", reports: 1, state: "Compress" },
    { value: 0.51, checked: "true", reports: 0, state: "Limit" },
  ])("at $value it is checked=$checked and a click reports $reports", ({ value, checked, reports, state }) => {
    const onChange = vi.fn();
    render(<Switch label="Limit/Compress" offLabel="Compress" onLabel="Limit" value={value} accent="#000" onChange={onChange} />);
    const control = screen.getByRole("switch", { name: "Limit/Compress" });
    expect(control.getAttribute("aria-checked")).toBe(checked);
    expect(screen.getAllByText(state)).toHaveLength(2);
    fireEvent.click(control);
    fireEvent.keyDown(control, { key: " " });
    expect(onChange.mock.calls).toEqual([[reports], [reports]]);
  });
});

describe("editor glue", () => {
  const load = (dspId: string, values: number[]) => {
    act(() => shell.emit("durud:tone-reported", tone("T", [[dspId, values]])));
    return toneEditorStore.get().slots[0];
  };

  it("an inverted BPM stored at 0.25 reads 75 % and ↑ stores 0.24", () => {
    const slot = load("DelayMono", [0.5, 0.5, 0.5, 0.5, 0.25]);
    render(<ParameterControl slot={slot} parameter={slot.parameters[4]} accent="#3b82f6" />);
    expect(slider().getAttribute("aria-valuetext")).toBe("75%");
    fireEvent.keyDown(slider(), { key: "ArrowUp" });
    expect(toneEditorStore.get().slots[0].parameters[4].value).toBeCloseTo(0.24, 9);
  });

  it("an EQ level knob stores up to 1.2", () => {
    const slot = load("GuitarEQ6", [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]);
    render(<ParameterControl slot={slot} parameter={slot.parameters[6]} accent="#a855f7" />);
    fireEvent.keyDown(slider(), { key: "End" });
    expect(toneEditorStore.get().slots[0].parameters[6].value).toBe(1.2);
  });

  it("a switch parameter becomes a switch with its labels", () => {
    const slot = load("LA2AComp", [0, 0.5, 0.5]);
    render(<ParameterControl slot={slot} parameter={slot.parameters[0]} accent="#06b6d4" />);
    fireEvent.click(screen.getByRole("switch", { name: "Limit/Compress" }));
    expect(toneEditorStore.get().slots[0].parameters[0].value).toBe(1);
  });

  it.each([
    { name: "a change of 0.0001 sends nothing", reported: 0.5001, changes: 0 },
    { name: "a change of 0.0002 is applied", reported: 0.5002, changes: 1 },
  ])("$name", ({ reported, changes }) => {
    const slot = load("Twin", [0.5, 0.5, 0.5, 0.5, 0.5]);
    const change = vi.spyOn(toneEditorActions, "changeParameter");
    applyReport(slot, slot.parameters[0], reported);
    expect(change).toHaveBeenCalledTimes(changes);
  });
});
