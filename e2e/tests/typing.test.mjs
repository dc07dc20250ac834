// The keyboard's home is the search field: each summon returns to it with the
// last query selected, and letters typed anywhere else in the window land in
// it. Real keys: the summon and the typing go through the X server (xdotool).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { Key, MainWindow, TOGGLE_KEYS, tid } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

let app;
let window;
before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
  await window.waitForShortcut();
  for (const text of ["shopping list", "meeting notes", "shop opening hours"]) {
    await window.copyAndWaitForEntry(text);
  }
});
after(async () => {
  await app?.stop();
});

const typeKeys = (text) => app.x("xdotool", "type", "--delay", "20", text);
const pressKeys = (combo) => app.x("xdotool", "key", "--clearmodifiers", combo);

// The search field's text, whether it has the focus, and what of it is selected.
async function searchField() {
  return window.read(
    `const input = q(arguments[0]);
     return { value: input.value, focused: document.activeElement === input,
              selected: input.value.slice(input.selectionStart, input.selectionEnd) };`,
    tid("search-input"),
  );
}

async function waitForQuery(value) {
  return waitFor(
    async () => {
      const field = await searchField();
      return field.value === value && field.focused ? field : null;
    },
    { message: `the search field to hold "${value}" with the focus` },
  );
}

test("letters typed after closing Settings, or on a row, go into the search field", async () => {
  const settings = await window.openSettings();
  await settings.close();
  await typeKeys("shop");
  await waitForQuery("shop");
  await waitFor(async () => (await window.count()) === 2, { message: "two matching rows" });

  const [row] = await window.rows();
  await window.selectRow(row.id);
  await typeKeys("ping");
  await waitForQuery("shopping");
  assert.deepEqual(
    (await window.rows()).map((r) => r.preview),
    ["shopping list"],
  );
  await window.clearSearch();
});

test("Ctrl+F brings the focus back to the search field; Ctrl+A on a row selects no page text", async () => {
  await window.search("meeting");
  const [row] = await window.rows();
  await window.selectRow(row.id);
  await pressKeys("ctrl+a");
  const selection = await window.read("return String(document.getSelection());");
  assert.equal(selection, "");
  await pressKeys("ctrl+f");
  const field = await waitForQuery("meeting");
  assert.equal(field.selected, "meeting");
  await window.clearSearch();
});

test("a summon selects the last query, so typing replaces it; Enter takes the first row", async () => {
  await window.search("opening");
  await window.press(Key.ESCAPE);
  await window.waitUntilShown(false);
  await pressKeys(TOGGLE_KEYS);
  await window.waitUntilShown(true);
  const field = await waitForQuery("opening");
  assert.equal(field.selected, "opening", "the old query is selected");
  await typeKeys("notes");
  await waitForQuery("notes");
  assert.deepEqual(
    (await window.rows()).map((r) => r.preview),
    ["meeting notes"],
  );
});
