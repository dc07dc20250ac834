// The settings dialog and the tool drawer inside the whole UI, against the fake shell.
import { afterEach, describe, expect, it } from "vitest";
import { act, fireEvent, screen, within } from "@testing-library/react";
import { renderApp, stopHarness, type Harness } from "../test/appHarness";
import { COMPACT_ROW_HEIGHT, ROW_HEIGHT } from "../history";
import { SETTINGS_STORAGE_KEY } from "../stores/settings";

afterEach(stopHarness);

const hides = (h: Harness) => h.native.names().filter((n) => n === "shell:window.hide").length;
const open = (testId: string) => screen.queryByTestId(testId) !== null;

async function openSettings(h: Harness) {
  await h.user.click(screen.getByTitle("Settings"));
  expect(screen.getByTestId("settings-dialog")).toBeInTheDocument();
}

describe("settings in the main window", () => {
  it("moving 'History Size' to 100 trims a longer history at once", async () => {
    const h = await renderApp();
    for (let i = 0; i < 101; i++) await h.copy(`text number ${i}`);
    expect(screen.getByTestId("footer-count")).toHaveTextContent("101 items");
    await openSettings(h);
    fireEvent.keyDown(screen.getByTestId("setting-history-size-slider"), { key: "Home" });
    await h.tick(0);
    expect(screen.getByTestId("setting-history-size-description")).toHaveTextContent(
      "Keep up to 100 items",
    );
    expect(screen.getByTestId("footer-count")).toHaveTextContent("100 items");
    expect(h.rowTexts()[0]).toBe("text number 100");
  }, 60_000);

  it("Escape closes the dialog and leaves the window shown; the next one hides it", async () => {
    const h = await renderApp();
    await openSettings(h);
    await h.user.keyboard("{Escape}");
    expect(open("settings-dialog")).toBe(false);
    expect(hides(h)).toBe(0);
    await h.user.keyboard("{Escape}");
    expect(hides(h)).toBe(1);
  });

  it("keys typed inside the dialog neither copy the selected entry nor hide the window", async () => {
    const h = await renderApp();
    await h.copy("selected text");
    await h.user.click(h.rows()[0]);
    h.native.clipboard = { text: "elsewhere", concealed: false };
    await openSettings(h);
    screen.getByTestId("setting-show-preview-switch").focus();
    await h.user.keyboard("{Enter}");
    await h.user.keyboard("{Control>}1{/Control}");
    await h.user.keyboard("{ArrowDown}");
    expect(hides(h)).toBe(0);
    expect(h.native.clipboard?.text).toBe("elsewhere");
  });

  it("'Show Preview' off hides the preview pane; 'Compact Mode' shortens the rows", async () => {
    const h = await renderApp();
    await h.copy("one");
    const rowHeight = () => h.rows()[0].parentElement!.style.height;
    expect(rowHeight()).toBe(`${ROW_HEIGHT}px`);
    await openSettings(h);
    await h.user.click(screen.getByTestId("setting-show-preview-switch"));
    expect(open("preview-pane")).toBe(false);
    await h.user.click(screen.getByTestId("settings-nav-appearance"));
    await h.user.click(screen.getByTestId("setting-compact-mode-switch"));
    expect(rowHeight()).toBe(`${COMPACT_ROW_HEIGHT}px`);
    expect(JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!)).toMatchObject({
      showPreview: false,
      compactMode: true,
    });
    await h.user.click(screen.getByTestId("setting-compact-mode-switch"));
    await h.user.click(screen.getByTestId("settings-nav-general"));
    await h.user.click(screen.getByTestId("setting-show-preview-switch"));
    expect(open("preview-pane")).toBe(true);
    expect(rowHeight()).toBe(`${ROW_HEIGHT}px`);
  });
});

describe("the global shortcut in the settings", () => {
  const HELD =
    'Shortcut "Ctrl+Shift+V" could not be registered: another application holds these keys';
  const keyCap = () => screen.getByTestId("setting-global-shortcut-keys");
  async function record(h: Harness, keys: string) {
    await h.user.click(keyCap());
    await h.user.keyboard(keys);
    await h.tick(0);
  }

  it("records a new combination, keeps the old one when the keys are held, and Reset brings back Ctrl+Alt+V", async () => {
    const h = await renderApp({
      "shell:shortcut.register": ({ accelerator }) => {
        if (accelerator === "Ctrl+Shift+V") throw new Error(HELD);
        return null;
      },
    });
    await openSettings(h);
    expect(keyCap()).toHaveTextContent("Ctrl + Alt + V");

    // A key without Ctrl, Alt or Super is not a shortcut; Escape cancels and
    // neither closes the dialog nor hides the window.
    await record(h, "k{Escape}");
    expect(open("settings-dialog")).toBe(true);
    expect(hides(h)).toBe(0);
    expect(keyCap()).toHaveTextContent("Ctrl + Alt + V");

    await record(h, "{Control>}{Shift>}k{/Shift}{/Control}");
    expect(keyCap()).toHaveTextContent("Ctrl + Shift + K");
    expect(screen.getByTestId("footer-shortcut")).toHaveTextContent("Ctrl+Shift+K toggle");
    expect(JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!).globalShortcut).toBe(
      "Ctrl+Shift+K",
    );

    await record(h, "{Control>}{Shift>}v{/Shift}{/Control}");
    expect(screen.getByTestId("setting-global-shortcut-error")).toHaveTextContent(HELD);
    expect(keyCap()).toHaveTextContent("Ctrl + Shift + K");

    await h.user.click(screen.getByTestId("setting-global-shortcut-reset"));
    await h.tick(0);
    expect(keyCap()).toHaveTextContent("Ctrl + Alt + V");
    expect(open("setting-global-shortcut-error")).toBe(false);
    expect(
      h.native.calls
        .filter((c) => c.cmd.startsWith("shell:shortcut."))
        .map((c) => `${c.cmd} ${c.args.accelerator}`),
    ).toEqual([
      "shell:shortcut.register Ctrl+Alt+V",
      "shell:shortcut.register Ctrl+Shift+K",
      "shell:shortcut.unregister Ctrl+Alt+V",
      "shell:shortcut.register Ctrl+Shift+V",
      "shell:shortcut.register Ctrl+Alt+V",
      "shell:shortcut.unregister Ctrl+Shift+K",
    ]);
  }, 60_000);
});

describe("the footer's shortcut", () => {
  it("names no keys the desktop refused", async () => {
    const h = await renderApp({
      "shell:shortcut.register": () => {
        throw new Error("Bind quillory toggle to a key in the compositor");
      },
    });
    await h.tick(0);
    expect(screen.getByTestId("footer-shortcut")).toHaveTextContent(
      "no toggle shortcut (see Settings)",
    );
  });
});

describe("the tool drawer in the main window", () => {
  it("Control+T opens and closes it; the header button opens it", async () => {
    const h = await renderApp();
    await h.user.keyboard("{Control>}t{/Control}");
    expect(open("tool-drawer")).toBe(true);
    await h.user.keyboard("{Control>}t{/Control}");
    expect(open("tool-drawer")).toBe(false);
    await h.user.click(screen.getByTitle("Power Tools (Ctrl+T)"));
    expect(open("tool-drawer")).toBe(true);
    await h.user.click(screen.getByTestId("tool-drawer-close"));
    expect(open("tool-drawer")).toBe(false);
  });

  it("Enter on a drawer button stays in the drawer", async () => {
    const h = await renderApp();
    await h.copy("selected text");
    await h.user.click(h.rows()[0]);
    await h.user.keyboard("{Control>}t{/Control}");
    screen.getByTestId("tool-ai").focus();
    await h.user.keyboard("{Enter}");
    expect(screen.getByTestId("tool-drawer-title")).toHaveTextContent("AI Assistant");
    expect(hides(h)).toBe(0);
  });

  it("Escape closes the innermost overlay only: the drawer opened last, then the settings, then it hides the window", async () => {
    const h = await renderApp();
    await openSettings(h);
    await h.user.keyboard("{Control>}t{/Control}");
    expect(open("tool-drawer")).toBe(true);
    await h.user.keyboard("{Escape}");
    expect([open("tool-drawer"), open("settings-dialog"), hides(h)]).toEqual([false, true, 0]);
    await h.user.keyboard("{Escape}");
    expect([open("settings-dialog"), hides(h)]).toEqual([false, 0]);
    await h.user.keyboard("{Escape}");
    expect(hides(h)).toBe(1);
  });

  it("'AI Assistant' runs 'Improve Writing' on the selected entry; a stopped model shows the error", async () => {
    let up = true;
    const h = await renderApp({
      ai_check_available: () => up,
      ai_process: (args) => {
        if (!up) throw new Error("Model request failed: connection refused");
        return `improved: ${String(args.prompt).split("\n\n")[1]}`;
      },
    });
    await h.copy("teh quick fox");
    await h.user.click(h.rows()[0]);
    await h.user.keyboard("{Control>}t{/Control}");
    await h.user.click(screen.getByTestId("tool-ai"));
    await screen.findByTestId("ai-panel"); // loaded the first time it is shown
    await h.tick(0); // the panel's own model check answers
    await h.user.click(screen.getByTestId("ai-action-improve"));
    await h.tick(0);
    expect(
      within(screen.getByTestId("ai-result")).getByTestId("ai-outcome-text"),
    ).toHaveTextContent("improved: teh quick fox");
    up = false;
    await act(async () => {
      fireEvent.click(screen.getByTestId("ai-action-improve"));
    });
    await h.tick(0);
    expect(
      within(screen.getByTestId("ai-error")).getByTestId("ai-outcome-label"),
    ).toHaveTextContent("Error");
    expect(screen.getByTestId("ai-error")).toHaveTextContent("Failed to process with AI");
  });
});
