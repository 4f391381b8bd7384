import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../test-shell";
import { accountApi, ampApi, libraryApi, mellixApi, uiLog } from "./api";
import type { AuthStatus, DurudTonePayload } from "./types";

let shell: FakeShell | undefined;
afterEach(() => {
  cleanup();
  shell?.remove();
  shell = undefined;
  vi.restoreAllMocks();
});

const payload = { sigpath: [], meta: {} } as unknown as DurudTonePayload;

describe("API objects", () => {
  it.each([
    { name: "saveCloudTone without a time sends cloudUpdatedAt null", call: () => libraryApi.saveCloudTone("n", payload, "c1", "Rock", true), cmd: "library_save_cloud_tone", args: { name: "n", payload, cloudId: "c1", cloudUpdatedAt: null, cloudCategoryName: "Rock", isFavorited: true } },
    { name: "browseTones sends its three arguments", call: () => accountApi.browseTones(1, null, 20), cmd: "browse_tones", args: { page: 1, keyword: null, pageSize: 20 } },
    { name: "assignCategory sends a null category", call: () => libraryApi.assignCategory(["a"], null), cmd: "library_assign_category", args: { ids: ["a"], categoryId: null } },
    { name: "sendParameter sends dspId, index and value", call: () => ampApi.sendParameter("Fuzz", 1, 0.5), cmd: "durud_send_parameter", args: { dspId: "Fuzz", index: 1, value: 0.5 } },
  ])("$name", async ({ call, cmd, args }) => {
    shell = installFakeShell({ [cmd]: { ok: true, value: null } });
    await call();
    expect(shell.calls).toEqual([{ cmd, args }]);
  });

  it("submit without a preferred language sends en-US", async () => {
    shell = installFakeShell({ mellix_submit: { ok: true, value: null } });
    vi.spyOn(navigator, "language", "get").mockReturnValue("");
    await mellixApi.submit("warm", null, null);
    expect(shell.calls[0].args).toEqual({ prompt: "warm", ampPayload: null, deviceName: null, locale: "en-US" });
  });

  it("uiLog without the core still writes its console line and raises nothing", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    expect(() => uiLog("hello")).not.toThrow();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(debug).toHaveBeenCalledWith("[ui:tone] hello");
  });

  it("subscribe with only onToneReported hears that event and no other", async () => {
    shell = installFakeShell({});
    const reported = vi.fn();
    const end = ampApi.subscribe({ onToneReported: reported });
    shell.emit("durud:connection-phase", "connected");
    shell.emit("durud:tone-reported", payload);
    expect(reported).toHaveBeenCalledExactlyOnceWith(payload);
    end();
    shell.emit("durud:tone-reported", payload);
    expect(reported).toHaveBeenCalledTimes(1);
  });

  it("a state report reaches onStateReport whole, after its events reached their callbacks", () => {
    shell = installFakeShell({});
    const heard: string[] = [];
    const report = [
      { event: "durud:connection-phase", payload: "connected" },
      { event: "durud:tone-reported", payload },
    ];
    const end = ampApi.subscribe({
      onConnectionPhase: (phase) => heard.push(phase),
      onToneReported: () => heard.push("tone"),
      onStateReport: (whole) => heard.push(`report of ${whole.length}`),
    });
    shell.emit("durud:state-report", report);
    expect(heard).toEqual(["connected", "tone", "report of 2"]);
    end();
  });

  it("onAmpContact is called without an argument", () => {
    shell = installFakeShell({});
    const contact = vi.fn();
    const end = ampApi.subscribe({ onAmpContact: contact });
    shell.emit("durud:amp-contact", null);
    expect(contact).toHaveBeenCalledExactlyOnceWith();
    end();
  });
});

/** Shows the sign-in phase; from a fresh copy of the page's modules, so nothing was heard before the test. */
async function authPhase() {
  vi.resetModules();
  const { liveAuthStatus } = await import("./liveSnapshot");
  return function AuthPhase() {
    return <p data-testid="phase">{liveAuthStatus()?.phase ?? "none"}</p>;
  };
}

const auth = (phase: AuthStatus["phase"]) => ({ phase }) as AuthStatus;

describe("liveSnapshot", () => {
  it("an event before the fetch answer wins", async () => {
    let answer!: (reply: { ok: true; value: unknown }) => void;
    shell = installFakeShell({ pg_status: new Promise((resolve) => (answer = resolve)) });
    const AuthPhase = await authPhase();
    render(<AuthPhase />);
    await act(async () => shell!.emit("pg:auth", auth("signedIn")));
    await act(async () => answer({ ok: true, value: auth("signedOut") }));
    expect(screen.getByTestId("phase").textContent).toBe("signedIn");
  });

  it("a view that comes back starts from what the page last heard, then follows the core", async () => {
    const answers: Parameters<typeof installFakeShell>[0] = { pg_status: { ok: true, value: auth("signedOut") } };
    shell = installFakeShell(answers);
    const AuthPhase = await authPhase();
    const first = render(<AuthPhase />);
    await act(async () => {});
    expect(screen.getByTestId("phase").textContent).toBe("signedOut");
    first.unmount();

    answers.pg_status = new Promise(() => {});
    render(<AuthPhase />);
    expect(screen.getByTestId("phase").textContent).toBe("signedOut");
    await act(async () => shell!.emit("pg:auth", auth("signingIn")));
    expect(screen.getByTestId("phase").textContent).toBe("signingIn");
  });

  it("a view gone before registration ends the subscription once it registers", async () => {
    const { followSnapshot } = await import("./followSnapshot");
    let register!: (unlisten: () => void) => void;
    let heard: ((value: number) => void) | undefined;
    const unlisten = vi.fn();
    const deliver = vi.fn();
    const subscribe = (handler: (value: number) => void) => {
      heard = handler;
      let ended = false;
      let registered: (() => void) | undefined;
      register = (stop) => (ended ? stop() : (registered = stop));
      return () => {
        ended = true;
        registered?.();
      };
    };
    const end = followSnapshot(subscribe, () => new Promise<number>(() => {}), deliver);
    end();
    register(unlisten);
    heard!(5);
    expect(unlisten).toHaveBeenCalledTimes(1);
    expect(deliver).not.toHaveBeenCalled();
  });
});
