// The page has one origin, quillory://app, and one local storage: a page that
// tries to move to another host of the app's scheme stays where it is, and
// what the app keeps on disk is readable by the user alone.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import path from "node:path";
import { By, launchApp } from "../support/app.mjs";
import { waitFor } from "../support/wait.mjs";

const START_URL = "quillory://app/index.html";
const FOREIGN = [
  "quillory://another-host/index.html",
  "quillory://APP/index.html",
  "quillory://app:8080/index.html",
  "quillory://user@app/index.html",
];

let app;
before(async () => {
  app = await launchApp();
});
after(async () => {
  await app?.stop();
});

// Every folder and file beneath `root`, with its permission bits.
function modes(root) {
  const found = [];
  const walk = (at) => {
    for (const entry of readdirSync(at, { withFileTypes: true })) {
      const full = path.join(at, entry.name);
      found.push([path.relative(root, full), statSync(full).mode & 0o777]);
      if (entry.isDirectory()) walk(full);
    }
  };
  found.push([".", statSync(root).mode & 0o777]);
  walk(root);
  return found;
}

test("navigations to another host of the app's scheme are refused and the local storage stays", async () => {
  await app.evaluate(`localStorage.setItem("origin-marker", "kept"); window.__document = "first";`);
  await app.evaluate(`
    const links = ${JSON.stringify(FOREIGN)}.map((href, i) => {
      const a = document.createElement("a");
      a.href = href;
      a.id = "foreign-" + i;
      a.textContent = href;
      a.style.cssText = "position:fixed;left:0;top:" + (i * 20) + "px;z-index:99999;background:#fff";
      document.body.append(a);
    });`);
  for (let i = 0; i < FOREIGN.length; i += 1) {
    await app.driver.findElement(By.id(`foreign-${i}`)).click();
  }
  for (const href of FOREIGN) {
    await app.driver.executeScript(`window.location.href = ${JSON.stringify(href)};`);
  }
  // A bridge round trip after them: the shell has decided each navigation.
  assert.equal((await app.bridge({ cmd: "generate_id", args: {} })).ok, true);
  assert.deepEqual(
    await app.evaluate(
      `return [location.href, window.__document, localStorage.getItem("origin-marker")]`,
    ),
    [START_URL, "first", "kept"],
  );
  assert.deepEqual(app.openedUris(), [], "none went to the desktop's browser");

  // The app's own page loads again under its one origin and finds what it kept.
  await app.driver.navigate().refresh();
  await waitFor(() => app.evaluate("return document.readyState === 'complete'"), {
    message: "the page to load again",
  });
  assert.deepEqual(
    await app.evaluate(`return [location.origin, localStorage.getItem("origin-marker")]`),
    ["quillory://app", "kept"],
  );
  const storage = path.join(app.env.XDG_DATA_HOME, "com.quillory.desktop", "localstorage");
  await waitFor(() => readdirSync(storage).length > 0, { message: "the local storage on disk" });
  assert.deepEqual(
    [...new Set(readdirSync(storage).map((name) => name.replace(/\.localstorage.*$/, "")))],
    ["quillory_app_0"],
  );
});

test("the app's data and cache folders and their files are the user's alone", async () => {
  for (const base of [app.env.XDG_DATA_HOME, app.env.XDG_CACHE_HOME]) {
    const root = path.join(base, "com.quillory.desktop");
    const found = modes(root);
    assert.ok(found.length > 2, `${root} holds the web engine's data`);
    const shared = found.filter(([, mode]) => (mode & 0o077) !== 0);
    assert.deepEqual(shared, [], `${root}: nothing readable by group or others`);
  }
});
