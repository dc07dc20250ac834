// The drawer's paste queue, templates and workspaces as a user meets them: texts
// copied in another application (xclip), read back from the real clipboard.
import { after, afterEach, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { copyText, readClipboard, waitForClipboard } from "../support/clipboard.mjs";
import { MainWindow } from "../support/pages.mjs";
import { PasteQueuePanel, TemplatesPanel, WorkspacesPanel } from "../support/productivity.mjs";
import { waitFor } from "../support/wait.mjs";

let app;
let window;

async function start() {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
}

async function openTool(toolId) {
  if (!(await window.exists("tool-drawer"))) {
    await window.toggleToolDrawerByKeys();
    await window.waitFor("tool-drawer");
  }
  await window.toolDrawer().choose(toolId);
}

before(() => start());
after(() => app?.stop());
afterEach(async () => {
  if (app && (await window.exists("tool-drawer"))) await window.toolDrawer().close();
});

describe("the paste queue", () => {
  test("three copies go back on the clipboard one by one, in order, with Ctrl+V", async () => {
    await openTool("queue");
    const queue = new PasteQueuePanel(app);
    const texts = ["first queued line", "second queued line", "third queued line"];
    for (const text of texts) {
      await copyText(app, text);
      await queue.add();
    }
    assert.deepEqual(
      (await queue.rows()).map((r) => r.preview),
      texts,
    );
    await queue.click("queue-start");
    await queue.waitFor("queue-banner");
    assert.equal(await queue.textOf("queue-position"), "Ready to paste: 1 of 3");

    for (const text of texts) {
      await queue.pasteNext();
      await waitForClipboard(app, text);
    }
    await waitFor(async () => (await queue.rows()).every((r) => r.pasted), {
      message: "every row to show Pasted",
    });
    assert.equal(await queue.exists("queue-banner"), false);
  });
});

describe("smart templates", () => {
  test("a template with {{clipboard}} and {{date}} takes the clipboard's text and today's date", async () => {
    await openTool("templates");
    const templates = new TemplatesPanel(app);
    await templates.create({
      name: "Dated note",
      category: "Notes",
      content: "On {{date}}: {{clipboard}}",
    });
    await copyText(app, "text from another app");
    const days = [new Date().toISOString().slice(0, 10)];
    await templates.use("Dated note");
    days.push(new Date().toISOString().slice(0, 10));
    let last;
    await waitFor(
      async () => {
        last = await readClipboard(app);
        return days.some((day) => last === `On ${day}: text from another app`);
      },
      { message: "the filled template on the clipboard" },
    ).catch(() => assert.fail(`the clipboard holds ${JSON.stringify(last)}`));
    await templates.waitFor("template-copied");
  });
});

describe("workspaces", () => {
  test("a workspace and the text added to it are still there after a restart", async () => {
    await openTool("workspaces");
    let workspaces = new WorkspacesPanel(app);
    await workspaces.create("Launch plan");
    await copyText(app, "kept across restarts");
    await workspaces.addCurrent();
    assert.deepEqual(await workspaces.items(), ["kept across restarts"]);

    await app.relaunch();
    window = new MainWindow(app);
    await window.waitUntilReady();

    await openTool("workspaces");
    workspaces = new WorkspacesPanel(app);
    // The panel loads on first use: wait for its list.
    await workspaces.waitForCountOf("workspace-row", 1);
    assert.deepEqual(await workspaces.texts("workspace-name"), ["Launch plan"]);
    await workspaces.select("Launch plan");
    assert.deepEqual(await workspaces.items(), ["kept across restarts"]);
  });
});
