import { describe, expect, it } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { TOGGLE_ACCELERATOR, useGlobalShortcut } from "./useGlobalShortcut";
import { SHORTCUT_EVENT } from "../lib/native";
import { fakeNative, flushPromises } from "../test/fakeNative";

function press(state = "Pressed", accelerator = TOGGLE_ACCELERATOR) {
  window.dispatchEvent(new CustomEvent(SHORTCUT_EVENT, { detail: { accelerator, state } }));
}

function setup(visible: boolean) {
  const native = fakeNative({
    "shell:shortcut.register": () => null,
    "shell:shortcut.unregister": () => null,
    "shell:window.isVisible": () => visible,
    "shell:window.hide": () => null,
    "shell:window.show": () => null,
    "shell:window.setFocus": () => null,
    "shell:window.center": () => null,
  });
  const hook = renderHook(() => useGlobalShortcut());
  return { native, hook };
}

describe("useGlobalShortcut", () => {
  it("registers the fixed accelerator and unregisters it at tear-down", async () => {
    const { native, hook } = setup(true);
    hook.unmount();
    await flushPromises();
    expect(native.calls).toEqual([
      { cmd: "shell:shortcut.register", args: { accelerator: "CommandOrControl+Shift+V" } },
      { cmd: "shell:shortcut.unregister", args: { accelerator: "CommandOrControl+Shift+V" } },
    ]);
  });

  it.each<[string, boolean, string[]]>([
    ["a visible window is hidden", true, ["shell:window.isVisible", "shell:window.hide"]],
    [
      "a hidden window is shown, focused, centred",
      false,
      [
        "shell:window.isVisible",
        "shell:window.show",
        "shell:window.setFocus",
        "shell:window.center",
      ],
    ],
  ])("on a press %s", async (_l, visible, expected) => {
    const { native } = setup(visible);
    native.calls.length = 0;
    await act(async () => {
      press();
      press("Released");
      await flushPromises(20);
    });
    expect(native.names()).toEqual(expected);
  });

  it("a failed step does not stop the next", async () => {
    const { native } = setup(false);
    native.handlers["shell:window.show"] = () => {
      throw new Error("not available");
    };
    native.calls.length = 0;
    await act(async () => {
      press();
      await flushPromises(20);
    });
    expect(native.names()).toEqual([
      "shell:window.isVisible",
      "shell:window.show",
      "shell:window.setFocus",
      "shell:window.center",
    ]);
  });

  it("a refused registration is ignored", async () => {
    fakeNative({
      "shell:shortcut.register": () => {
        throw new Error("accelerator taken");
      },
    });
    expect(() => renderHook(() => useGlobalShortcut())).not.toThrow();
    await flushPromises();
  });
});
