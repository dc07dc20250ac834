// A history kept across restarts: encrypted at rest under a key in the
// desktop's keyring (gnome-keyring on the app's private session bus), secrets
// never written, nothing readable left in the home folder.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, lstatSync, readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { launchApp, run } from "../support/app.mjs";
import { MainWindow, tid } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

const PASSWORD = "kept-history-test";
const TOKEN = "ghp_" + "Zq7xK2mN9pL4vB8cR1tY6wE3uI0oA5sD7fG2";
// 49 texts of about 300 characters, each with a marker that occurs nowhere else.
const TEXTS = Array.from(
  { length: 49 },
  (_, i) =>
    `kept-${String(i).padStart(2, "0")}-marker-${(i * 7919 + 104729).toString(36)} ` +
    "the quarterly notes say the meeting moved; ".repeat(6),
);

let app;
let window;
let storeFile;

before(async () => {
  app = await launchApp({ keyring: PASSWORD });
  window = new MainWindow(app);
  await window.waitUntilReady();
  storeFile = path.join(app.home, "data", "com.quillory.desktop", "history", "history.db");
});
after(async () => {
  await app?.stop();
});

// Every row of the list, top first, scrolling the windowed list through.
async function allRows() {
  return app.evaluate(`
    const list = document.querySelector('[data-testid="history-list"]');
    const seen = new Map();
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    for (let top = 0; ; top += Math.max(1, Math.floor(list.clientHeight / 2))) {
      list.scrollTop = top;
      // Drawn once rows cover the view from its top to its bottom.
      const covered = (y) =>
        [...list.querySelectorAll('[data-testid="history-row"]')].some(
          (r) => r.parentElement.offsetTop <= y && r.parentElement.offsetTop + r.parentElement.offsetHeight > y);
      for (let i = 0; i < 120; i++) {
        const bottom = Math.min(list.scrollTop + list.clientHeight, list.scrollHeight) - 1;
        if (covered(list.scrollTop) && covered(bottom)) break;
        await frame();
      }
      for (const row of list.querySelectorAll('[data-testid="history-row"]')) {
        seen.set(row.parentElement.offsetTop, {
          id: row.dataset.entryId,
          type: row.dataset.contentType,
          preview: row.querySelector('[data-testid="row-preview"]')?.textContent ?? "",
          pinned: !!row.querySelector('[data-testid="row-pinned"]'),
          favorite: !!row.querySelector('[data-testid="row-favorite"]'),
        });
      }
      if (list.scrollTop + list.clientHeight >= list.scrollHeight) break;
    }
    list.scrollTop = 0;
    return [...seen.entries()].sort((a, b) => a[0] - b[0]).map(([, row]) => row);`);
}

// Every regular file under the home folder, with its bytes.
function filesUnder(folder) {
  return readdirSync(folder).flatMap((name) => {
    const full = path.join(folder, name);
    const info = lstatSync(full);
    if (info.isDirectory()) return filesUnder(full);
    return info.isFile() ? [{ file: full, bytes: readFileSync(full) }] : [];
  });
}

// Where under the home folder a copied text shows: whole, or its first 24
// characters (each text's unique marker; a preview is a prefix).
function homeHolding(texts) {
  const files = filesUnder(app.home);
  return texts.flatMap((text) =>
    [text, text.slice(0, 24)].flatMap((needle) =>
      files
        .filter(({ bytes }) => bytes.includes(Buffer.from(needle)))
        .map(({ file }) => `${file}: ${needle.slice(0, 24)}`),
    ),
  );
}

async function chooseKeepHistory(dialog, value) {
  await dialog.goTo("privacy");
  await dialog.click("setting-keep-history-select");
  await app.driver
    .findElement({ css: `${tid("setting-keep-history-select")} option[value="${value}"]` })
    .click();
}

// Finds the entry by its marker and presses one of the preview's buttons for it.
async function pressFor(marker, button) {
  await window.search(marker);
  await window.waitForCount(1);
  await window.selectRow((await window.rows())[0].id);
  await window.click(button);
  await window.clearSearch();
  await window.waitForCount(50);
}

test("with every entry kept, 50 copies come back after a restart, the token does not, and the home folder holds none of them", async () => {
  const dialog = await window.openSettings();
  await chooseKeepHistory(dialog, "all");
  await waitFor(
    async () => (await dialog.textOf("setting-keep-history-summary"))?.includes(storeFile),
    {
      message: "the store to be named in Settings",
    },
  );
  await dialog.close();

  for (const [i, text] of TEXTS.entries()) {
    await window.copyAndWaitForEntry(text);
    if (i === 20) await window.copyAndWaitForEntry(TOKEN);
  }
  assert.equal(await window.count(), 50);
  let rows = await allRows();
  assert.equal(rows.filter((r) => r.type === "secret").length, 1);
  // Two pins and a favourite, through the preview's buttons.
  await pressFor("kept-03-", "preview-pin");
  await pressFor("kept-40-", "preview-pin");
  await pressFor("kept-12-", "preview-favorite");
  await waitFor(async () => (await allRows()).filter((r) => r.pinned || r.favorite).length === 3, {
    message: "the pins and the favourite to show",
  });
  rows = await allRows();
  const expected = rows.filter((r) => r.type !== "secret");
  assert.equal(expected.length, 49);

  let leaks;
  await app.relaunchAfter(async () => {
    leaks = homeHolding([...TEXTS, TOKEN]);
  });
  assert.deepEqual(leaks, [], "no copied text in the home folder while the app is stopped");
  window = new MainWindow(app);
  await window.waitUntilReady();
  await window.waitForCount(49);
  assert.deepEqual(await allRows(), expected);
  assert.deepEqual(homeHolding([...TEXTS, TOKEN]), [], "none while it runs either");
});

test("a row whose blob lost one byte is dropped alone, with the notice", async () => {
  const victim = (await allRows()).find((r) => r.preview.startsWith("kept-30-"));
  await app.relaunchAfter(async () => {
    await run("python3", [
      "-c",
      `import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
blob = bytearray(db.execute("SELECT blob FROM entries WHERE id = ?", (sys.argv[2],)).fetchone()[0])
blob[len(blob) // 2] ^= 0x20
db.execute("UPDATE entries SET blob = ? WHERE id = ?", (bytes(blob), sys.argv[2]))
db.commit()`,
      storeFile,
      victim.id,
    ]);
  });
  window = new MainWindow(app);
  await window.waitUntilReady();
  await window.waitFor("kept-history-notice");
  assert.equal(
    await window.textOf("kept-history-notice-text"),
    "1 entry could not be read and was removed",
  );
  await window.waitForCount(48);
  const rows = await allRows();
  assert.equal(
    rows.some((r) => r.id === victim.id),
    false,
  );
  assert.equal(rows.length, 48);
});

test("a keyring that stays locked leaves the history in memory, and says why", async () => {
  await app.relaunchAfter(() => app.restartKeyring("not the password"));
  window = new MainWindow(app);
  await window.waitUntilReady();
  const dialog = await window.openSettings();
  await dialog.goTo("privacy");
  await dialog.waitFor("setting-keep-history-unavailable");
  assert.equal(
    await dialog.textOf("setting-keep-history-unavailable"),
    "Not kept: no unlocked keyring",
  );
  await dialog.close();
  const dashboard = await window.openSecurityDashboard();
  assert.equal(
    await dashboard.textOf("security-kept-unavailable"),
    "Not kept: no unlocked keyring",
  );
  await dashboard.click("security-close");
  // Only what this start recorded: the clipboard's text, then a new copy.
  await window.waitForCount(1);
  await window.copyAndWaitForEntry("a copy made while the keyring is locked");
  assert.equal(await window.count(), 2);
  assert.deepEqual(homeHolding(["a copy made while the keyring is locked"]), []);
});

test("turning it off deletes the store after naming how many entries go", async () => {
  await app.relaunchAfter(() => app.restartKeyring(PASSWORD));
  window = new MainWindow(app);
  await window.waitUntilReady();
  // The 48 kept entries, and the copy still on the clipboard from the locked start.
  await window.waitForCount(49);
  const dialog = await window.openSettings();
  await chooseKeepHistory(dialog, "off");
  await dialog.waitFor("keep-history-off");
  assert.match(await dialog.textOf("keep-history-off-text"), /deletes the 49 kept entries/);
  assert.equal(existsSync(storeFile), true);
  await dialog.click("keep-history-off-confirm");
  await waitFor(() => !["", "-wal", "-shm"].some((s) => existsSync(storeFile + s)), {
    message: "the store's files to be deleted",
  });
  assert.equal(await window.count(), 49, "the history in the window stays");
  await dialog.close();
});

test("pinned and favourite entries only: those three come back, nothing else", async () => {
  const dialog = await window.openSettings();
  await chooseKeepHistory(dialog, "pinned");
  await waitFor(
    async () => (await dialog.textOf("setting-keep-history-summary"))?.includes(storeFile),
    {
      message: "the store to be named in Settings",
    },
  );
  await dialog.close();
  const kept = (await allRows()).filter((r) => r.pinned || r.favorite);
  assert.equal(kept.length, 3);

  await app.relaunch();
  window = new MainWindow(app);
  await window.waitUntilReady();
  // The three, and the text still on the clipboard, recorded anew.
  await window.waitForCount(4);
  const rows = await allRows();
  assert.deepEqual(
    rows.filter((r) => r.pinned || r.favorite),
    kept,
  );
  assert.deepEqual(
    rows.filter((r) => !r.pinned && !r.favorite).map((r) => r.preview),
    ["a copy made while the keyring is locked"],
  );
});
