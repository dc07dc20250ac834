import { describe, expect, it } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { useGlobalShortcut } from "./useGlobalShortcut";
import { SHORTCUT_EVENT } from "../lib/native";
import { fakeNative, flushPromises } from "../test/fakeNative";

const FIRST = "Ctrl+Alt+V";

function press(accelerator: string, state = "Pressed") {
  window.dispatchEvent(new CustomEvent(SHORTCUT_EVENT, { detail: { accelerator, state } }));
}

function setup(visible: boolean, held: string[] = []) {
  const native = fakeNative({
    "shell:shortcut.register": ({ accelerator }) => {
      if (held.includes(String(accelerator))) {
        throw new Error(
          `Shortcut "${accelerator}" could not be registered: another application holds these keys`,
        );
      }
      return null;
    },
    "shell:shortcut.unregister": () => null,
    "shell:window.isVisible": () => visible,
    "shell:window.hide": () => null,
    "shell:window.show": () => null,
    "shell:window.setFocus": () => null,
    "shell:window.center": () => null,
  });
  const stored: string[] = [];
  const hook = renderHook(
    ({ accelerator }) => useGlobalShortcut(accelerator, (a) => stored.push(a)),
    {
      initialProps: { accelerator: FIRST },
    },
  );
  return { native, hook, stored };
}

const shortcutCalls = (native: ReturnType<typeof fakeNative>) =>
  native.calls
    .filter((c) => c.cmd.startsWith("shell:shortcut."))
    .map((c) => `${c.cmd.slice("shell:shortcut.".length)} ${c.args.accelerator}`);

describe("useGlobalShortcut", () => {
  it("registers the stored accelerator and unregisters it at tear-down", async () => {
    const { native, hook } = setup(true);
    await act(() => flushPromises());
    expect(hook.result.current.registered).toBe(FIRST);
    hook.unmount();
    await flushPromises();
    expect(shortcutCalls(native)).toEqual([`register ${FIRST}`, `unregister ${FIRST}`]);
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
    await act(() => flushPromises());
    native.calls.length = 0;
    await act(async () => {
      press(FIRST);
      press(FIRST, "Released");
      await flushPromises(20);
    });
    expect(native.names()).toEqual(expected);
  });

  it("a change registers the new keys before letting the old go, stores them, and only they toggle", async () => {
    const { native, hook, stored } = setup(true);
    await act(() => flushPromises());
    let refusal = "?";
    await act(async () => {
      refusal = await hook.result.current.change("Ctrl+Shift+K");
    });
    expect(refusal).toBe("");
    expect(stored).toEqual(["Ctrl+Shift+K"]);
    expect(shortcutCalls(native)).toEqual([
      `register ${FIRST}`,
      "register Ctrl+Shift+K",
      `unregister ${FIRST}`,
    ]);
    // The store's new value comes back as the hook's argument: nothing more to do.
    hook.rerender({ accelerator: "Ctrl+Shift+K" });
    await act(() => flushPromises());
    native.calls.length = 0;
    await act(async () => {
      press(FIRST);
      await flushPromises(20);
    });
    expect(native.names()).toEqual([]);
    await act(async () => {
      press("Ctrl+Shift+K");
      await flushPromises(20);
    });
    expect(native.names()).toEqual(["shell:window.isVisible", "shell:window.hide"]);
  });

  it("keys another program holds are refused with the shell's message and the old ones stay", async () => {
    const { native, hook, stored } = setup(true, ["Ctrl+Shift+V"]);
    await act(() => flushPromises());
    let refusal = "";
    await act(async () => {
      refusal = await hook.result.current.change("Ctrl+Shift+V");
    });
    const message =
      'Shortcut "Ctrl+Shift+V" could not be registered: another application holds these keys';
    expect(refusal).toBe(message);
    expect(hook.result.current.error).toBe(message);
    expect(hook.result.current.registered).toBe(FIRST);
    expect(stored).toEqual([]);
    expect(shortcutCalls(native)).toEqual([`register ${FIRST}`, "register Ctrl+Shift+V"]);
  });

  it("a refused registration at start is reported and nothing toggles", async () => {
    const { native, hook } = setup(true, [FIRST]);
    await act(() => flushPromises());
    expect(hook.result.current.registered).toBe(null);
    expect(hook.result.current.error).toMatch(/another application holds these keys/);
    native.calls.length = 0;
    await act(async () => {
      press(FIRST);
      await flushPromises(20);
    });
    expect(native.names()).toEqual([]);
  });
});
