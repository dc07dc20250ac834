import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { useShownInterval } from "./useShownInterval";

let visibility: DocumentVisibilityState = "visible";
function setVisibility(state: DocumentVisibilityState) {
  visibility = state;
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("useShownInterval", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    visibility = "visible";
    Object.defineProperty(document, "visibilityState", {
      configurable: true,
      get: () => visibility,
    });
  });
  afterEach(() => {
    vi.useRealTimers();
    Reflect.deleteProperty(document, "visibilityState");
  });

  it("ticks at once and every period while shown, never while hidden, at once when shown again", () => {
    const tick = vi.fn();
    const hook = renderHook(() => useShownInterval(tick, 1000));
    expect(tick).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(2000));
    expect(tick).toHaveBeenCalledTimes(3);

    act(() => setVisibility("hidden"));
    act(() => vi.advanceTimersByTime(60_000));
    expect(tick).toHaveBeenCalledTimes(3);
    expect(vi.getTimerCount()).toBe(0);

    act(() => setVisibility("visible"));
    expect(tick).toHaveBeenCalledTimes(4);
    act(() => vi.advanceTimersByTime(1000));
    expect(tick).toHaveBeenCalledTimes(5);

    hook.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("a window hidden from the start keeps no timer until it is shown", () => {
    visibility = "hidden";
    const tick = vi.fn();
    renderHook(() => useShownInterval(tick, 1000));
    act(() => vi.advanceTimersByTime(10_000));
    expect(tick).not.toHaveBeenCalled();
    act(() => setVisibility("visible"));
    expect(tick).toHaveBeenCalledTimes(1);
  });
});
