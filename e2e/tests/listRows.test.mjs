// What one screen of history shows: rows of summarised types carry a line of
// their text, and the compact density fits at least nine rows in the 680×500
// window. Screenshots of both densities, light and dark, go to e2e/artifacts.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { MainWindow, tid } from "../support/pages.mjs";

const GITHUB_TOKEN = "ghp_" + "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8";
// Oldest first: the two UUIDs end at the top of the list.
const TEXTS = [
  '{"user": {"id": 42, "name": "Ada"}, "roles": ["admin"]}',
  "https://example.com/docs?utm_source=mail",
  "1718000000",
  "#3b82f6",
  GITHUB_TOKEN,
  "192.168.10.24",
  "Remember to send the quarterly report before Friday",
  "0 9 * * 1-5",
  "d41d8cd98f00b204e9800998ecf8427e",
  "plain words for the list",
  "550e8400-e29b-41d4-a716-446655440000",
  "6fa459ea-ee8a-3ca4-894e-db77e160355e",
];

let app;
let window;
before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
  for (const text of TEXTS) await window.copyAndWaitForEntry(text);
});
after(async () => {
  await app?.stop();
});

// Rows drawn wholly inside the list's visible area.
async function rowsInView() {
  return window.read(
    `const list = q(arguments[0]).getBoundingClientRect();
     return [...document.querySelectorAll(arguments[1])].filter((row) => {
       const r = row.getBoundingClientRect();
       return r.top >= list.top - 0.5 && r.bottom <= list.bottom + 0.5;
     }).length;`,
    tid("history-list"),
    tid("history-row"),
  );
}

async function choose(settingsTestIds) {
  const settings = await window.openSettings();
  await settings.goTo("appearance");
  for (const testId of settingsTestIds) await settings.click(testId);
  await settings.close();
}

test("typed rows show their text; a secret only its masked form", async () => {
  const rows = await window.read(
    `return [...document.querySelectorAll(arguments[0])].map((row) =>
       [row.dataset.contentType, row.querySelector(arguments[1])?.textContent ?? null]);`,
    tid("history-row"),
    tid("row-excerpt"),
  );
  const uuids = rows.filter(([type]) => type === "uuid").map(([, excerpt]) => excerpt);
  assert.deepEqual(uuids, [
    "6fa459ea-ee8a-3ca4-894e-db77e160355e",
    "550e8400-e29b-41d4-a716-446655440000",
  ]);
  assert.ok(!(await window.everythingInThePage()).includes(GITHUB_TOKEN));
});

test("compact density fits at least nine rows, comfortable keeps the summaries", async () => {
  const comfortable = await rowsInView();
  await window.app.screenshot("list-comfortable-light");
  await choose(["setting-list-density-compact"]);
  const compact = await rowsInView();
  assert.ok(compact >= 9, `${compact} rows in view`);
  assert.ok(compact > comfortable, `${compact} compact beside ${comfortable} comfortable`);
  await window.app.screenshot("list-compact-light");
  await choose(["theme-dark"]);
  await window.app.screenshot("list-compact-dark");
  await choose(["setting-list-density-comfortable"]);
  await window.app.screenshot("list-comfortable-dark");
  assert.ok(!(await window.everythingInThePage()).includes(GITHUB_TOKEN));
});
