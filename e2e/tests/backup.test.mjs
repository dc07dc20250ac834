// A backup as a user makes one: the history is saved as JSON through the
// desktop's save dialog, cleared, and read back from the file, with the secret
// recognised and masked again.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { By, launchApp } from "../support/app.mjs";
import { MainWindow, tid } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

// Shaped like a GitHub personal access token: "ghp_" and 36 letters and digits.
const TOKEN = "ghp_" + "Qx7Rm2Kp9Lw4Tz8Vb3Nc6Hd1Fs5Gj0Ya2Uef";
const TRICKY = 'Line one, "quoted"\nLine two – ünïcödé';

let app;
let window;
let folder;

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), "quillory-backup-"));
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(async () => {
  await app?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The save dialog is a GTK window of the app; a user types the place and presses Enter.
async function saveThroughDialog(target) {
  const dialog = await waitFor(
    async () =>
      (await app.x("xdotool", "search", "--onlyvisible", "--name", "^Save File$")).split("\n")[0],
    { timeout: 20_000, message: "the save dialog" },
  );
  await app.x("xdotool", "windowactivate", "--sync", dialog);
  await app.x("xdotool", "key", "--clearmodifiers", "ctrl+a");
  await app.x("xdotool", "type", "--delay", "15", target);
  await app.x("xdotool", "key", "Return");
}

test("a JSON backup saved through the dialog restores the history, the secret masked", async () => {
  await window.copyAndWaitForEntry(TRICKY);
  await window.copyAndWaitForEntry(TOKEN);

  await window.toggleToolDrawerByKeys();
  const drawer = window.toolDrawer();
  await drawer.choose("export");
  await drawer.click("export-include-secrets");
  await drawer.click("export-json");
  const target = path.join(folder, "backup.json");
  await saveThroughDialog(target);
  await waitFor(async () => (await drawer.textOf("backup-status")) === "Exported 2 items as JSON", {
    message: "the export's status",
  });
  assert.ok(existsSync(target));
  const saved = JSON.parse(readFileSync(target, "utf8"));
  assert.deepEqual(
    saved.map((e) => e.content),
    [TOKEN, TRICKY],
  );

  await drawer.click("clear-all");
  await drawer.click("clear-yes");
  await window.waitForCount(0);

  // A file input takes the path of the file chosen.
  await app.driver.findElement(By.css(tid("import-input"))).sendKeys(target);
  await waitFor(async () => (await drawer.textOf("backup-status")) === "Imported 2 items", {
    message: "the import's status",
  });
  await drawer.close();
  await window.waitForCount(2);
  const rows = await window.rows();
  const secret = rows.find((r) => r.type === "secret");
  assert.ok(secret, "the token is recognised as a secret again");
  assert.ok(!secret.preview.includes(TOKEN));
  assert.ok(rows.some((r) => r.type === "text"));
  assert.ok(!(await window.everythingInThePage()).includes(TOKEN));
});
