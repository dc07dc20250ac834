import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { Settings, type SettingsProps } from "./Settings";
import { useWindowSettings } from "./useWindowSettings";
import { AUTO_MASK_DESCRIPTION, CLEAR_ON_QUIT_DESCRIPTION, SOURCE_URL, UPDATES_URL } from "./pages";
import { MOTION_OFF_CLASS } from "../lib/controls/motion";
import { ThemeProvider } from "../stores/ThemeProvider";
import { SettingsProvider, useSettings } from "../stores/SettingsProvider";
import { HistoryProvider, useHistory } from "../stores/HistoryProvider";
import { SETTINGS_STORAGE_KEY, type AppSettings } from "../stores/settings";
import { initialHistoryState } from "../stores/history";
import { deferred, fakeNative, flushPromises, type Handler } from "../test/fakeNative";
import { makeEntry } from "../test/entries";

/** The dialog as the main window holds it, with the settings at work from the start. */
function SettingsInWindow(props: Omit<SettingsProps, "windowSettings">) {
  return <Settings {...props} windowSettings={useWindowSettings()} />;
}

const stored = (): AppSettings => JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY) ?? "{}");

async function setup(handlers: Record<string, Handler> = {}) {
  const native = fakeNative({ "shell:opener.open": () => null, ...handlers });
  let closed = 0;
  const probe: { history: string[]; settings: AppSettings | null } = {
    history: [],
    settings: null,
  };
  function Probe() {
    probe.history = useHistory().state.entries.map((e) => e.id);
    probe.settings = useSettings().settings;
    return null;
  }
  const ui = (isOpen: boolean) => (
    <ThemeProvider>
      <SettingsProvider>
        <HistoryProvider
          initialState={{
            ...initialHistoryState,
            entries: [makeEntry("a"), makeEntry("b", { isPinned: true })],
          }}
        >
          <Probe />
          <SettingsInWindow isOpen={isOpen} onClose={() => closed++} />
        </HistoryProvider>
      </SettingsProvider>
    </ThemeProvider>
  );
  const view = render(ui(true));
  await act(() => flushPromises());
  return {
    native,
    probe,
    closed: () => closed,
    setOpen: async (isOpen: boolean) => {
      view.rerender(ui(isOpen));
      await act(() => flushPromises());
    },
  };
}

async function click(testId: string) {
  await act(async () => {
    fireEvent.click(screen.getByTestId(testId));
    await flushPromises();
  });
}

describe("Settings", () => {
  it("opens on General and reopens on the page last shown", async () => {
    const t = await setup();
    expect(screen.getByTestId("settings-page-general")).toHaveTextContent("General Settings");
    await click("settings-nav-appearance");
    expect(screen.getByTestId("settings-nav-appearance")).toHaveAttribute("aria-current", "page");
    await t.setOpen(false);
    expect(screen.queryByTestId("settings-dialog")).toBeNull();
    await t.setOpen(true);
    expect(screen.getByTestId("settings-page-appearance")).toBeInTheDocument();
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the veil", () => fireEvent.click(screen.getByTestId("settings-dialog-veil"))],
    ["the cross", () => fireEvent.click(screen.getByTestId("settings-dialog-close"))],
  ])("%s closes the dialog; clicks inside the card do not", async (_label, close) => {
    const t = await setup();
    fireEvent.click(screen.getByTestId("settings-dialog"));
    fireEvent.keyDown(window, { key: "Enter" });
    expect(t.closed()).toBe(0);
    close();
    expect(t.closed()).toBe(1);
  });

  it.each<[string, string, keyof AppSettings, boolean]>([
    ["general", "setting-show-preview-switch", "showPreview", false],
    ["general", "setting-paste-after-choosing-switch", "pasteAfterChoosing", false],
    ["general", "setting-close-to-tray-switch", "closeToTray", true],
    ["appearance", "setting-compact-mode-switch", "compactMode", true],
    ["appearance", "setting-animations-switch", "animationsEnabled", false],
  ])("the %s page's %s writes %s through at once", async (page, testId, key, after) => {
    const t = await setup();
    await click(`settings-nav-${page}`);
    expect(screen.getByTestId(testId)).toHaveAttribute("aria-checked", String(!after));
    await click(testId);
    expect(t.probe.settings![key]).toBe(after);
    expect(stored()[key]).toBe(after);
    expect(screen.getByTestId(testId)).toHaveAttribute("aria-checked", String(after));
  });

  it("the paste key writes through and rests while paste after choosing is off", async () => {
    const t = await setup();
    const select = () => screen.getByTestId("setting-paste-key-select") as HTMLSelectElement;
    expect(select().value).toBe("auto");
    act(() => {
      fireEvent.change(select(), { target: { value: "shift+insert" } });
    });
    expect(t.probe.settings!.pasteKey).toBe("shift+insert");
    expect(stored().pasteKey).toBe("shift+insert");
    expect(select()).toBeEnabled();
    await click("setting-paste-after-choosing-switch");
    expect(select()).toBeDisabled();
  });

  it("the shell hears the close setting at start and at each change", async () => {
    const t = await setup({ "shell:window.closeToTray": () => null });
    expect(t.native.callsOf("shell:window.closeToTray")).toEqual([{ enabled: false }]);
    await click("setting-close-to-tray-switch");
    await click("setting-close-to-tray-switch");
    expect(t.native.callsOf("shell:window.closeToTray")).toEqual([
      { enabled: false },
      { enabled: true },
      { enabled: false },
    ]);
  });

  it.each<[string, string, keyof AppSettings, number, string]>([
    ["setting-history-size-slider", "Home", "maxHistorySize", 100, "Keep up to 100 items"],
    ["setting-history-size-slider", "ArrowRight", "maxHistorySize", 600, "Keep up to 600 items"],
    [
      "setting-polling-interval-slider",
      "End",
      "clipboardPollingInterval",
      2000,
      "Check clipboard every 2000ms",
    ],
    [
      "setting-polling-interval-slider",
      "ArrowLeft",
      "clipboardPollingInterval",
      250,
      "Check clipboard every 250ms",
    ],
  ])(
    "%s after %s writes %s = %i and the description follows",
    async (testId, press, key, value, description) => {
      const t = await setup();
      act(() => {
        fireEvent.keyDown(screen.getByTestId(testId), { key: press });
      });
      expect(t.probe.settings![key]).toBe(value);
      expect(stored()[key]).toBe(value);
      const row = testId.replace(/-slider$/, "-description");
      expect(screen.getByTestId(row)).toHaveTextContent(description);
    },
  );

  it("shows the fixed shortcut key cap", async () => {
    await setup();
    expect(screen.getByTestId("setting-global-shortcut")).toHaveTextContent("Ctrl + Alt + V");
  });

  it("switching animations off takes the motion off the whole window", async () => {
    await setup();
    expect(document.documentElement.classList.contains(MOTION_OFF_CLASS)).toBe(false);
    await click("settings-nav-appearance");
    await click("setting-animations-switch");
    expect(document.documentElement.classList.contains(MOTION_OFF_CLASS)).toBe(true);
    await click("setting-animations-switch");
    expect(document.documentElement.classList.contains(MOTION_OFF_CLASS)).toBe(false);
  });

  it("the theme buttons set the choice and the resolved theme is named", async () => {
    await setup();
    await click("settings-nav-appearance");
    await click("theme-dark");
    expect(localStorage.getItem("quillory-theme")).toBe("dark");
    expect(screen.getByTestId("theme-dark")).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByTestId("theme-current").textContent).toBe("Current: Dark mode");
    await click("theme-light");
    expect(screen.getByTestId("theme-current").textContent).toBe("Current: Light mode");
  });

  it("the Privacy page states what always holds, and 'Clear All History' empties the history", async () => {
    const t = await setup();
    await click("settings-nav-privacy");
    expect(screen.getByTestId("setting-auto-mask-description").textContent).toBe(
      AUTO_MASK_DESCRIPTION,
    );
    expect(screen.getByTestId("setting-clear-on-quit-description").textContent).toBe(
      CLEAR_ON_QUIT_DESCRIPTION,
    );
    for (const id of ["setting-auto-mask-switch", "setting-clear-on-quit-switch"]) {
      expect(screen.getByTestId(id)).toBeDisabled();
      expect(screen.getByTestId(id)).toHaveAttribute("aria-checked", "true");
    }
    expect(t.probe.history).toEqual(["a", "b"]);
    await click("settings-clear-history");
    expect(t.probe.history).toEqual([]);
  });

  it("the About page's links open through the shell's opener", async () => {
    const t = await setup();
    await click("settings-nav-about");
    await click("about-source");
    await click("about-updates");
    expect(t.native.callsOf("shell:opener.open")).toEqual([
      { url: SOURCE_URL },
      { url: UPDATES_URL },
    ]);
  });

  it("the AI page's refresh re-runs the check and spins meanwhile", async () => {
    let available = false;
    const gate = deferred<boolean>();
    const t = await setup({ ai_check_available: () => (available ? gate.promise : false) });
    await click("settings-nav-ai");
    // The page is a module of its own, loaded as the dialog mounts.
    expect(await screen.findByTestId("ai-status-title")).toHaveTextContent("Ollama Not Running");
    available = true;
    await click("ai-status-refresh");
    expect(screen.getByTestId("ai-status-refresh")).toBeDisabled();
    await act(async () => {
      gate.resolve(true);
      await flushPromises();
    });
    expect(screen.getByTestId("ai-status-refresh")).toBeEnabled();
    expect(screen.getByTestId("ai-status-title")).toHaveTextContent("Ollama Connected");
    expect(t.native.names().filter((n) => n === "ai_check_available")).toHaveLength(2);
  });
});

describe("Launch at Login", () => {
  it("records the change once the shell has made it", async () => {
    const t = await setup({
      "shell:autostart.get": () => false,
      "shell:autostart.set": () => null,
    });
    await click("setting-launch-at-login-switch");
    expect(t.native.callsOf("shell:autostart.set")).toEqual([{ enabled: true }]);
    expect(t.probe.settings!.launchAtLogin).toBe(true);
    expect(stored().launchAtLogin).toBe(true);
    expect(screen.queryByTestId("setting-launch-at-login-error")).toBeNull();
  });

  it("keeps the switch as it was and says why when the shell refuses", async () => {
    // No autostart service in the fake shell: both calls reject with "not available".
    const t = await setup();
    await click("setting-launch-at-login-switch");
    expect(t.probe.settings!.launchAtLogin).toBe(false);
    expect(screen.getByTestId("setting-launch-at-login-switch")).toHaveAttribute(
      "aria-checked",
      "false",
    );
    expect(screen.getByTestId("setting-launch-at-login-error").textContent).toBe(
      "Could not change launch at login: not available",
    );
    expect(screen.getByTestId("setting-launch-at-login-switch")).toBeEnabled();
  });

  it("is disabled while the change is written", async () => {
    const gate = deferred<null>();
    await setup({ "shell:autostart.get": () => false, "shell:autostart.set": () => gate.promise });
    await click("setting-launch-at-login-switch");
    expect(screen.getByTestId("setting-launch-at-login-switch")).toBeDisabled();
    await act(async () => {
      gate.resolve(null);
      await flushPromises();
    });
    expect(screen.getByTestId("setting-launch-at-login-switch")).toHaveAttribute(
      "aria-checked",
      "true",
    );
  });

  it("follows the desktop's autostart entry found at start", async () => {
    const t = await setup({ "shell:autostart.get": () => true });
    expect(t.probe.settings!.launchAtLogin).toBe(true);
    expect(screen.getByTestId("setting-launch-at-login-switch")).toHaveAttribute(
      "aria-checked",
      "true",
    );
  });
});
