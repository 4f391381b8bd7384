import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { connectPromptStore, hideConnectPrompt, showConnectPrompt } from "../../../core/connectPrompt";
import { ConnectPromptBar } from "./ConnectPromptBar";

afterEach(() => {
  cleanup();
  hideConnectPrompt();
  vi.useRealTimers();
});

describe("connect prompt bar", () => {
  it("shows while the prompt is raised; a click lowers it and opens the Durud view", () => {
    const openAmp = vi.fn();
    render(<ConnectPromptBar onOpenAmp={openAmp} />);
    expect(screen.queryByRole("button")).toBeNull();
    act(showConnectPrompt);
    fireEvent.click(screen.getByRole("button", { name: "Connect your Durud to send a tone" }));
    expect(openAmp).toHaveBeenCalledTimes(1);
    expect(connectPromptStore.get().visible).toBe(false);
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("stays up until 4 s after the last refused play", () => {
    vi.useFakeTimers();
    render(<ConnectPromptBar onOpenAmp={() => {}} />);
    act(showConnectPrompt);
    act(() => vi.advanceTimersByTime(3000));
    act(showConnectPrompt);
    act(() => vi.advanceTimersByTime(3999));
    expect(screen.queryByRole("button")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("button")).toBeNull();
  });
});
