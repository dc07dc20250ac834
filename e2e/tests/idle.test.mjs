// The app at rest and under quick copies: no animation runs for ever, and texts
// copied back to back in another application all reach the history, in order.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { copyText } from "../support/clipboard.mjs";
import { MainWindow } from "../support/pages.mjs";

// Shaped like a GitHub personal access token: its row carries the shield animation.
const TOKEN = "ghp_" + "Rt5Wq8Zp2Mx7Kc4Vn9Bd3Hs6Lf1Gj0Ya2Uei";

let app;
let window;

before(async () => {
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
});
after(async () => {
  await app?.stop();
});

// Every animation in the page, with how long it runs in all (Infinity: for ever).
const animations = () =>
  window.read(`
    return document.getAnimations().map((a) => ({
      name: a.animationName ?? a.constructor.name,
      end: Number.isFinite(a.effect.getComputedTiming().endTime) ? "finite" : "endless",
    }));`);

describe("the window at rest", () => {
  test("the empty list, a secret row and the AI marks play no endless animation", async () => {
    await window.waitFor("history-empty");
    const atStart = await animations();
    assert.deepEqual(
      atStart.filter((a) => a.end === "endless"),
      [],
    );

    await copyText(app, TOKEN);
    await window.waitForRow((row) => row.badge === "SECRET");
    const withSecret = await animations();
    assert.ok(
      withSecret.some((a) => a.name === "quillory-pulse-ring"),
      JSON.stringify(withSecret),
    );
    assert.deepEqual(
      withSecret.filter((a) => a.end === "endless"),
      [],
    );
  });
});

describe("copies in quick succession", () => {
  test("six texts copied back to back all land, newest first", async () => {
    const before = await window.count();
    const texts = Array.from({ length: 6 }, (_, i) => `back to back ${i + 1}`);
    // Each copy waits only until xclip offers it, far sooner than a poll would come.
    for (const text of texts) await copyText(app, text);
    await window.waitForCount(before + texts.length);
    const previews = (await window.rows()).map((row) => row.preview).slice(0, texts.length);
    assert.deepEqual(previews, texts.toReversed());
  });
});
