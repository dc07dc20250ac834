// Page objects of the main window and its overlays: what a user sees and
// does, addressed through the UI's data-testid attributes.
import { By, Key, Select } from "selenium-webdriver";
import { copyText } from "./clipboard.mjs";
import { windowGeometry } from "./x11.mjs";
import { START_TIMEOUT, waitFor } from "./wait.mjs";

export { Key };

export const tid = (id) => `[data-testid="${id}"]`;

// xdotool's name for the default global shortcut on Linux (Ctrl+Alt+V).
export const TOGGLE_KEYS = "ctrl+alt+v";

// Reads of the page state run as one script each: a consistent snapshot, and
// no stale element between finding a node and reading it.
const READ_HELPERS = `
  const q = (sel, root = document) => root.querySelector(sel);
  const text = (sel, root = document) => { const e = q(sel, root); return e ? e.textContent : null; };
`;

class View {
  constructor(app) {
    this.app = app;
    this.driver = app.driver;
  }

  read(body, ...args) {
    return this.driver.executeScript(READ_HELPERS + body, ...args);
  }

  async exists(testId) {
    return (await this.driver.findElements(By.css(tid(testId)))).length > 0;
  }

  async textOf(testId) {
    return this.read("return text(arguments[0]);", tid(testId));
  }

  // Whether nothing is moving in and out: no finite animation still running
  // (endless ones, like a pulsing dot, never settle and do not count).
  async settled() {
    return this.read(`
      return document.getAnimations().every((a) => {
        const end = a.effect ? a.effect.getComputedTiming().endTime : 0;
        return !Number.isFinite(end) || a.playState !== "running";
      });`);
  }

  // A user clicks what they see once it stops moving.
  async click(testId) {
    await waitFor(() => this.settled(), { message: "the page's animations to finish" });
    const element = await waitFor(
      async () => {
        const [found] = await this.driver.findElements(By.css(tid(testId)));
        return found && (await found.isDisplayed()) && (await found.isEnabled()) ? found : null;
      },
      { message: `${testId} to be shown and enabled` },
    );
    await element.click();
  }

  // The index-th of the elements with this test id, clicked as click() does.
  async clickNth(testId, index) {
    await waitFor(() => this.settled(), { message: "the page's animations to finish" });
    const elements = await this.driver.findElements(By.css(tid(testId)));
    if (!elements[index]) throw new Error(`no ${testId} number ${index + 1}`);
    await elements[index].click();
  }

  async waitFor(testId, { shown = true, timeout } = {}) {
    await waitFor(async () => (await this.exists(testId)) === shown, {
      timeout,
      message: `${testId} to be ${shown ? "shown" : "gone"}`,
    });
  }

  // Keys typed by the user into whatever has the focus in the page.
  async press(...keys) {
    await this.driver
      .actions()
      .sendKeys(...keys)
      .perform();
  }

  async pressWith(modifier, key) {
    await this.driver.actions().keyDown(modifier).sendKeys(key).keyUp(modifier).perform();
  }
}

export class MainWindow extends View {
  async waitUntilReady() {
    await this.waitFor("app-root", { timeout: START_TIMEOUT });
  }

  // The rows drawn, top first (the list is windowed: rows far out of view are not drawn).
  async rows() {
    return this.read(`
      return [...document.querySelectorAll('[data-testid="history-row"]')]
        .sort((a, b) => a.parentElement.offsetTop - b.parentElement.offsetTop)
        .map((row) => ({
          id: row.dataset.entryId,
          type: row.dataset.contentType,
          index: text('[data-testid="row-index"]', row.parentElement),
          badge: text('[data-testid="row-badge"]', row),
          preview: text('[data-testid="row-preview"]', row),
          source: text('[data-testid="row-source"]', row),
          notes: [...row.querySelectorAll('[data-testid^="row-note-"]')].map((note) => note.textContent),
          selected: row.dataset.selected === "true",
        }));`);
  }

  // Number of rows in the list, drawn or not.
  async count() {
    return this.read(`
      const list = q('[data-testid="history-list"]');
      return list ? Number(list.dataset.count) : 0;`);
  }

  async waitForCount(count, { timeout = 10_000 } = {}) {
    let last;
    try {
      await waitFor(async () => (last = await this.count()) === count, { timeout, interval: 20 });
    } catch {
      throw new Error(`the history shows ${last} rows, not ${count}`);
    }
  }

  // Copies in another application and waits for the entry to be listed; its row.
  async copyAndWaitForEntry(text) {
    const before = await this.count();
    await copyText(this.app, text);
    await this.waitForCount(before + 1);
    return (await this.rows())[0];
  }

  // The toggle shortcut's keys act once the desktop has granted them, a moment
  // after the footer names them.
  async waitForShortcut() {
    await waitFor(
      async () =>
        (await this.read(
          "return q(arguments[0])?.dataset.registered ?? '';",
          tid("footer-shortcut"),
        )) !== "",
      { message: "the toggle shortcut to be registered" },
    );
  }

  // The first drawn row that `match` accepts.
  async waitForRow(match, message = "a matching row") {
    return waitFor(async () => (await this.rows()).find(match), { message });
  }

  async rowElement(entryId) {
    return this.driver.findElement(By.css(`${tid("history-row")}[data-entry-id="${entryId}"]`));
  }

  async selectRow(entryId) {
    await (await this.rowElement(entryId)).click();
    await waitFor(async () => (await this.selectedRow())?.id === entryId, {
      message: `row ${entryId} to be selected`,
    });
  }

  async selectedRow() {
    return (await this.rows()).find((row) => row.selected) ?? null;
  }

  // Chooses an entry in one of Compare Items' two selectors ("diff-first", "diff-second").
  async chooseToCompare(selectTestId, entryId) {
    const select = await this.driver.findElement(By.css(tid(selectTestId)));
    await select.findElement(By.css(`option[value="${entryId}"]`)).click();
  }

  async footerCount() {
    return this.textOf("footer-count");
  }

  // The preview pane's view of the selected entry.
  async preview() {
    return this.read(`
      const pane = q('[data-testid="preview-pane"]');
      if (!pane) return null;
      const body = q('[data-entry-id]', pane);
      return {
        entryId: body ? body.dataset.entryId : null,
        empty: text('[data-testid="preview-empty"]', pane),
        badge: text('[data-testid="preview-badge"]', pane),
        content: text('[data-testid="preview-content"]', pane),
        actions: [...pane.querySelectorAll('[data-testid="preview-actions"] button')].map((b) => b.textContent),
      };`);
  }

  // All the page holds as text: markup, attributes and field values.
  async everythingInThePage() {
    return this.read(`
      const values = [...document.querySelectorAll("input, textarea")].map((e) => e.value);
      return document.documentElement.outerHTML + "\\n" + values.join("\\n") + "\\n" + document.title;`);
  }

  async search(text) {
    const field = await this.driver.findElement(By.css(tid("search-input")));
    await field.clear();
    if (text) await field.sendKeys(text);
  }

  async clearSearch() {
    await this.click("search-clear");
  }

  // Whether the window is on screen, as the X server sees it.
  async isShown() {
    return (await windowGeometry(this.app, this.app.windowId)).mapped;
  }

  async waitUntilShown(shown) {
    await waitFor(async () => (await this.isShown()) === shown, {
      message: `the main window to be ${shown ? "shown" : "hidden"}`,
    });
  }

  // From another application (`other.activate()`), as a user does: the
  // toggle shortcut brings the window up with the focus.
  async summonFrom(other) {
    const keys = (...names) => this.app.x("xdotool", "key", "--clearmodifiers", ...names);
    if (await this.isShown()) {
      await keys(TOGGLE_KEYS);
      await this.waitUntilShown(false);
    }
    await other.activate();
    await keys(TOGGLE_KEYS);
    await this.waitUntilShown(true);
    await waitFor(
      async () => (await this.app.x("xdotool", "getactivewindow")) === this.app.windowId,
      {
        message: "the window to have the focus",
      },
    );
  }

  // Brings the hidden window back, as the tray's "Show Window" does.
  async show() {
    const answer = await this.app.bridge({ cmd: "shell:window.show", args: {} });
    if (!answer.ok) throw new Error(`showing the window failed: ${answer.error}`);
    await this.waitUntilShown(true);
  }

  async clearAll() {
    await this.click("header-clear-all");
    await this.waitForCount(0);
  }

  async openSettings() {
    await this.click("header-settings");
    const dialog = this.settingsDialog();
    await dialog.waitFor("settings-dialog");
    return dialog;
  }

  settingsDialog() {
    return new SettingsDialog(this.app);
  }

  securityDashboard() {
    return new SecurityDashboard(this.app);
  }

  async openSecurityDashboard() {
    await this.click("header-security");
    const dashboard = this.securityDashboard();
    await dashboard.waitFor("security-dashboard");
    return dashboard;
  }

  async toggleToolDrawerByKeys() {
    await this.pressWith(Key.CONTROL, "t");
  }

  leakWarning() {
    return new LeakWarning(this.app);
  }

  toolDrawer() {
    return new ToolDrawer(this.app);
  }

  // The theme the page is drawn in.
  async drawnTheme() {
    return this.read(`
      const root = document.documentElement;
      return { dataTheme: root.dataset.theme ?? null, dark: root.classList.contains("dark"),
               background: getComputedStyle(document.body).backgroundColor };`);
  }
}

export class SettingsDialog extends View {
  async isOpen() {
    return this.exists("settings-dialog");
  }

  async goTo(page) {
    await this.click(`settings-nav-${page}`);
    await this.waitFor(`settings-page-${page}`);
  }

  async currentPage() {
    return this.read(`
      const current = q('[data-testid^="settings-nav-"][aria-current="page"]');
      return current ? current.dataset.testid.slice("settings-nav-".length) : null;`);
  }

  async switchState(testId) {
    return this.read(
      `
      const s = q(arguments[0]);
      return s ? { checked: s.getAttribute("aria-checked") === "true", disabled: s.disabled } : null;`,
      tid(testId),
    );
  }

  async sliderValue(testId) {
    return Number(
      await this.read("return q(arguments[0]).getAttribute('aria-valuenow');", tid(testId)),
    );
  }

  // Clicks the slider's track where `value` lies, as a user aiming for it would.
  async slideTo(testId, value) {
    const slider = await this.driver.findElement(By.css(tid(testId)));
    const { min, max, width } = await this.read(
      `const s = q(arguments[0]);
       return { min: Number(s.getAttribute("aria-valuemin")), max: Number(s.getAttribute("aria-valuemax")),
                width: s.getBoundingClientRect().width };`,
      tid(testId),
    );
    const fraction = (value - min) / (max - min);
    // Offsets count from the element's centre; stay a pixel inside the track.
    const x = Math.round(
      Math.min(width / 2 - 1, Math.max(-width / 2 + 1, fraction * width - width / 2)),
    );
    await this.driver.actions().move({ origin: slider, x, y: 0 }).click().perform();
    await waitFor(async () => (await this.sliderValue(testId)) === value, {
      message: `${testId} to read ${value}`,
    });
  }

  // Types into a text field, replacing what it holds.
  async typeInto(testId, text) {
    const field = await this.driver.findElement(By.css(tid(testId)));
    await field.clear();
    await field.sendKeys(text);
  }

  // Picks an option of a drop-down list, as a user clicking it would.
  async choose(testId, value) {
    const list = await this.driver.findElement(By.css(tid(testId)));
    await new Select(list).selectByValue(value);
    await waitFor(async () => (await list.getAttribute("value")) === value, {
      message: `${testId} to read ${value}`,
    });
  }

  // A click on the veil beside the card, near the window's top-left corner.
  async clickVeil() {
    const veil = await this.driver.findElement(By.css(tid("settings-dialog-veil")));
    const { width, height } = await veil.getRect();
    await this.driver
      .actions()
      .move({ origin: veil, x: Math.round(-width / 2 + 8), y: Math.round(-height / 2 + 8) })
      .click()
      .perform();
  }

  async description(rowTestId) {
    return this.textOf(`${rowTestId}-description`);
  }

  async close() {
    await this.click("settings-dialog-close");
    await this.waitFor("settings-dialog", { shown: false });
  }
}

export class SecurityDashboard extends View {
  async figures() {
    return this.read(`
      const d = q('[data-testid="security-dashboard"]');
      return {
        score: text('[data-testid="security-score"]', d),
        rating: text('[data-testid="security-rating"]', d),
        tone: q('[data-testid="security-rating"]', d).dataset.tone,
        total: text('[data-testid="security-total"]', d),
        secrets: text('[data-testid="security-secrets"]', d),
        old: text('[data-testid="security-old"]', d),
        secure: text('[data-testid="security-secure"]', d),
        rows: [...d.querySelectorAll('[data-testid="security-secret-row"]')].map((row) => ({
          type: text('[data-testid="security-secret-type"]', row),
          text: text('[data-testid="security-secret-text"]', row),
        })),
      };`);
  }

  async close() {
    await this.click("security-close");
    await this.waitFor("security-dashboard", { shown: false });
  }
}

export class LeakWarning extends View {
  async waitUntilOpen() {
    await this.waitFor("leak-warning");
    return this.read(`
      const w = q('[data-testid="leak-warning"]');
      return { title: text('#leak-title', w), message: text('[data-testid="leak-message"]', w) };`);
  }

  async pasteAnyway() {
    await this.click("leak-confirm");
    await this.waitFor("leak-warning", { shown: false });
  }

  async cancel() {
    await this.click("leak-cancel");
    await this.waitFor("leak-warning", { shown: false });
  }
}

export class ToolDrawer extends View {
  async isOpen() {
    return this.exists("tool-drawer");
  }

  async title() {
    return this.textOf("tool-drawer-title");
  }

  async choose(toolId) {
    await this.click(`tool-${toolId}`);
    await this.waitFor(`tool-panel-${toolId}`);
  }

  async close() {
    await this.click("tool-drawer-close");
    await this.waitFor("tool-drawer", { shown: false });
  }

  aiPanel() {
    return new AIPanel(this.app);
  }
}

export class AIPanel extends View {
  async waitUntilAvailable() {
    await waitFor(
      async () =>
        (await this.read(`return q('[data-testid="ai-panel"]')?.dataset.available ?? null;`)) ===
        "true",
      {
        message: "the AI panel to find the model available",
      },
    );
  }

  async run(actionId) {
    await this.click(`ai-action-${actionId}`);
  }

  // The "Result" or "Error" box once the request is over.
  async waitForOutcome() {
    return waitFor(
      () =>
        this.read(`
          const box = q('[data-testid="ai-result"]') ?? q('[data-testid="ai-error"]');
          if (!box || q('[data-testid="ai-processing"]')) return null;
          return { label: text('[data-testid="ai-outcome-label"]', box), text: text('[data-testid="ai-outcome-text"]', box) };`),
      { timeout: 15_000, message: "the AI panel's result or error" },
    );
  }
}
