// The developer tools as a user meets them: a JSON text copied in another
// application is prettified in the drawer and copied back, converted by the
// format bridge, and two copied texts are compared line by line. A tool working
// through a 1 MB entry leaves the window free to answer.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { launchApp } from "../support/app.mjs";
import { waitForClipboard } from "../support/clipboard.mjs";
import { MainWindow, tid } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

const JSON_TEXT = '{"name":"Ada","tags":["x","y"]}';
const PRETTY = '{\n  "name": "Ada",\n  "tags": [\n    "x",\n    "y"\n  ]\n}';
const YAML = "name: Ada\ntags:\n  - x\n  - y";
const TYPESCRIPT = "interface Root {\n  name: string;\n  tags: string[];\n}";

let app;
let window;

// The text of a result box once it holds `expected` (or whatever it settles on).
async function waitForText(testId, expected) {
  let last;
  try {
    await waitFor(async () => (last = await window.textOf(testId)) === expected, {
      message: testId,
    });
  } catch {
    throw new Error(`${testId} reads ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`);
  }
}

before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(async () => {
  await app?.stop();
});

describe("the developer tools", () => {
  let json;

  before(async () => {
    json = await window.copyAndWaitForEntry(JSON_TEXT);
    await window.selectRow(json.id);
  });

  test("Ctrl+T opens the drawer on Developer Tools, and Prettify's result goes to the clipboard", async () => {
    await window.toggleToolDrawerByKeys();
    const drawer = window.toolDrawer();
    await window.waitFor("devtools");
    assert.equal(await drawer.title(), "Developer Tools");

    await window.click("devtools-tool-json-prettify");
    await waitForText("devtools-result-text", PRETTY);
    assert.equal(await window.textOf("devtools-result-heading"), "Result");
    await window.click("devtools-result-copy");
    await waitForClipboard(app, PRETTY);
    await waitForText("devtools-result-copy", "Copied");
  });

  test("the format bridge turns the entry into YAML and TypeScript", async () => {
    const drawer = window.toolDrawer();
    await drawer.choose("format");
    await waitForText("format-detected", "Detected: JSON");
    assert.equal(
      await window.read(`return q('[data-testid="format-target-json"]').disabled;`),
      true,
    );
    await window.click("format-target-yaml");
    await waitForText("format-result-text", YAML);
    assert.equal(await window.textOf("format-result-heading"), "Converted to YAML");
    await window.click("format-target-typescript");
    await waitForText("format-result-text", TYPESCRIPT);
    await drawer.close();
  });
});

describe("Compare Items", () => {
  test("two copied texts show the lines added, removed and unchanged", async () => {
    const first = await window.copyAndWaitForEntry("alpha\nbeta\ngamma");
    const second = await window.copyAndWaitForEntry("alpha\ngamma\ndelta");
    await window.click("header-compare");
    await waitForText("diff-empty", "Select two items to compare");
    await window.chooseToCompare("diff-first", first.id);
    await window.chooseToCompare("diff-second", second.id);
    await waitForText("diff-added", "+1 added");
    assert.equal(await window.textOf("diff-removed"), "-1 removed");
    assert.equal(await window.textOf("diff-same"), "2 unchanged");
    const lines = await window.read(
      `return [...q('[data-testid="diff-lines"]').querySelectorAll("[data-kind]")].map((l) => l.dataset.kind + ":" + l.textContent);`,
    );
    assert.deepEqual(lines, ["same: alpha", "removed:-beta", "same: gamma", "added:+delta"]);
    await window.click("diff-view-close");
    await window.waitFor("diff-view", { shown: false });
  });
});

describe("a tool on a 1 MB entry", () => {
  // HEX → DEC reads the leading digits: 250,000 of them (a million bits, as large
  // as the web view's integers go) keep it busy for seconds; prose fills the rest.
  const DIGITS = "f".repeat(250_000);
  const ENTRY = (DIGITS + "\n" + "Some words to fill the entry. ".repeat(25_000)).slice(
    0,
    1_000_000,
  );
  const DECIMAL = BigInt("0x" + DIGITS).toString();

  test("works beside the window: the tool search answers while it runs, then the result arrives", async () => {
    const entry = await window.copyAndWaitForEntry(ENTRY);
    await window.selectRow(entry.id);
    await window.toggleToolDrawerByKeys();
    await window.toolDrawer().choose("devtools");
    await window.waitFor("devtools");
    await window.click("devtools-tab-number");
    await window.click("devtools-tool-hex-to-dec");
    await window.waitFor("devtools-running");

    // Notes whether the tool was still running when the search's answer showed.
    await window.read(`
      window.__searchAnswered = null;
      const observer = new MutationObserver(() => {
        const tabs = [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent);
        if (tabs.length !== 1 || tabs[0] !== "Hash") return;
        window.__searchAnswered = { running: !!q('[data-testid="devtools-running"]') };
        observer.disconnect();
      });
      observer.observe(document.body, { childList: true, subtree: true });`);
    await app.driver.findElement(By.css(tid("devtools-search"))).sendKeys("sha");
    const answered = await waitFor(() => window.read("return window.__searchAnswered;"), {
      timeout: 60_000,
      message: "the tool search to answer",
    });
    assert.deepEqual(answered, { running: true });

    await window.waitFor("devtools-running", { shown: false, timeout: 240_000 });
    assert.equal(await window.textOf("devtools-result-heading"), "Result");
    await window.click("devtools-result-copy");
    await waitForClipboard(app, DECIMAL, { timeout: 30_000 });
    await window.toolDrawer().close();
  });
});
