// Local storage that refuses a write, or holds text that cannot be read: the
// workspaces panel tells the user, keeps what it holds, and loses nothing that
// was stored.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { copyText } from "../support/clipboard.mjs";
import { MainWindow } from "../support/pages.mjs";
import { WorkspacesPanel } from "../support/productivity.mjs";
import { waitFor } from "../support/wait.mjs";

const KEY = "quillory-workspaces";
const FILLER = "storage-safety-filler";

// Fills the origin's storage under args[0] until only about args[1] characters
// are left (the largest filler that fits, found by halving, less that much).
const FILL_STORAGE = `
  const [key, room] = args;
  let fits = 0;
  let step = 16 * 1024 * 1024;
  while (step >= 1024) {
    try {
      localStorage.setItem(key, "f".repeat(fits + step));
      fits += step;
    } catch {
      // too large: try half as much more
    }
    step /= 2;
  }
  localStorage.setItem(key, "f".repeat(Math.max(0, fits - room)));
  return fits;`;

let app;
let window;

before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(() => app?.stop());

async function openTool(toolId) {
  if (!(await window.exists("tool-drawer"))) {
    await window.toggleToolDrawerByKeys();
    await window.waitFor("tool-drawer");
  }
  await window.toolDrawer().choose(toolId);
}

const storedText = (key) => app.evaluate("return localStorage.getItem(args[0]);", key);

async function problems(panel) {
  return panel.texts("workspaces-storage-problem");
}

test("a workspace write over the storage quota is told, and the panel keeps what it holds", async () => {
  await openTool("workspaces");
  const panel = new WorkspacesPanel(app);
  await panel.create("Launch plan");
  await copyText(app, "small note");
  await panel.addCurrent();
  assert.deepEqual(await problems(panel), []);

  // The web view's storage for the origin, all but 60,000 characters of it
  // taken by another key: a text of 100,000 characters no longer fits.
  await app.evaluate(FILL_STORAGE, FILLER, 60_000);
  await copyText(app, "x".repeat(100_000));
  await panel.addCurrent();
  await waitFor(
    async () => (await problems(panel)).includes("Workspace not saved: storage is full"),
    {
      message: "the storage problem to be told",
    },
  );
  assert.equal((await panel.items()).length, 2);
  // What was stored before stays stored.
  const stored = JSON.parse(await storedText(KEY));
  assert.deepEqual(
    stored[0].entries.map((e) => e.content),
    ["small note"],
  );

  // Another tool and back: the panel still holds both items.
  await openTool("stats");
  await openTool("workspaces");
  const again = new WorkspacesPanel(app);
  await again.select("Launch plan");
  assert.equal((await again.items()).length, 2);

  // Removing the large text lets the list fit: it is saved, and the message goes.
  await again.click("workspace-item-remove");
  await waitFor(async () => (await problems(again)).length === 0, {
    message: "the message to go once the list is saved",
  });
  assert.equal(JSON.parse(await storedText(KEY))[0].entries.length, 1);
  await app.evaluate("localStorage.removeItem(args[0]);", FILLER);
  await window.toolDrawer().close();
});

test("stored workspaces that cannot be read are kept aside and reported, not replaced by none", async () => {
  const broken = '[{"id": "w1", "name": "Launch plan", "entries": [';
  await app.evaluate("localStorage.setItem(args[0], args[1]);", KEY, broken);
  await app.driver.navigate().refresh();
  await window.waitUntilReady();
  await openTool("workspaces");
  const panel = new WorkspacesPanel(app);
  await waitFor(async () => (await problems(panel)).length > 0, { message: "the notice" });
  assert.deepEqual(await problems(panel), [
    `Stored workspaces could not be read: the text is kept under "${KEY}.unreadable"`,
  ]);
  assert.equal(await storedText(`${KEY}.unreadable`), broken);
  await panel.create("Fresh start");
  assert.equal(JSON.parse(await storedText(KEY))[0].name, "Fresh start");
  assert.equal(await storedText(`${KEY}.unreadable`), broken);
});
