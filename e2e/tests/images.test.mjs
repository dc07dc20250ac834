// Image tools on pictures the test draws itself: the colours of a two-colour
// picture, the text of a QR code, a file that is no picture at all, and a
// 6000 × 6000 picture, mostly transparent, read while the window keeps answering.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import QRCode from "qrcode";
import { By, launchApp } from "../support/app.mjs";
import { MainWindow, tid } from "../support/pages.mjs";
import { startGapMeter, stopGapMeter } from "../support/responsiveness.mjs";
import { waitFor } from "../support/wait.mjs";

let app;
let window;
let drawer;
let folder;

function twoColourPng(file) {
  const png = new PNG({ width: 40, height: 40 });
  for (let y = 0; y < 40; y++) {
    for (let x = 0; x < 40; x++) {
      const i = (y * 40 + x) * 4;
      png.data.set(y < 20 ? [255, 0, 0, 255] : [0, 0, 255, 255], i);
    }
  }
  writeFileSync(file, PNG.sync.write(png));
}

// A large picture, clear but for a red square in its middle (a ninth of it).
function clearPngWithRedSquare(file, side) {
  const png = new PNG({ width: side, height: side });
  png.data.fill(0);
  const from = Math.floor(side / 3);
  const to = Math.floor((2 * side) / 3);
  for (let y = from; y < to; y++) {
    for (let x = from; x < to; x++) png.data.set([255, 0, 0, 255], (y * side + x) * 4);
  }
  writeFileSync(file, PNG.sync.write(png));
}

// The panel's code loads on its first opening: wait for its (hidden) file input.
async function pick(file) {
  const input = await waitFor(
    async () => (await app.driver.findElements(By.css(tid("image-input"))))[0],
    { message: "the image tools' file input" },
  );
  await input.sendKeys(file);
}

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), "quillory-images-"));
  app = await launchApp();
  window = new MainWindow(app);
  await window.waitUntilReady();
  await window.toggleToolDrawerByKeys();
  drawer = window.toolDrawer();
  await drawer.choose("image");
});
after(async () => {
  await app?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("image tools", () => {
  test("a two-colour picture gives those two colours", async () => {
    const file = path.join(folder, "two.png");
    twoColourPng(file);
    await pick(file);
    await drawer.waitFor("image-colors");
    const colours = await drawer.read(
      `return [...document.querySelectorAll('[data-testid="image-color"]')].map((e) => e.textContent);`,
    );
    assert.deepEqual(colours, ["#ff0000 50%rgb(255, 0, 0)", "#0000ff 50%rgb(0, 0, 255)"]);
  });

  test("a QR code decodes to its text", async () => {
    const file = path.join(folder, "qr.png");
    await QRCode.toFile(file, "https://example.com/quillory?qr=1", { scale: 6 });
    await pick(file);
    await drawer.click("image-tab-qr");
    await waitFor(
      async () => (await drawer.textOf("image-qr-text")) === "https://example.com/quillory?qr=1",
      { message: "the QR code's text" },
    );
  });

  test("a file that is no picture ends with an error", async () => {
    const file = path.join(folder, "broken.png");
    writeFileSync(file, "this is not a picture");
    await pick(file);
    await drawer.waitFor("image-error");
    assert.equal(await drawer.textOf("image-error"), "This file could not be read as an image");
    assert.equal(await drawer.exists("image-analysing"), false);
  });

  test("a 6000 × 6000 picture is read while the window answers; clear pixels are not counted", async (t) => {
    const file = path.join(folder, "large.png");
    clearPngWithRedSquare(file, 6000);
    await startGapMeter(window);
    const started = Date.now();
    await pick(file);
    await drawer.click("image-tab-colors");
    try {
      await drawer.waitFor("image-colors", { timeout: 120_000 });
    } catch (e) {
      throw new Error(`${e.message}: ${await drawer.textOf("image-panel")}`, { cause: e });
    }
    const readAfter = Date.now() - started;
    const gap = await stopGapMeter(window);
    t.diagnostic(`6000 × 6000 picture: colours after ${readAfter} ms, largest gap ${gap} ms`);
    const colours = await drawer.read(
      `return [...document.querySelectorAll('[data-testid="image-color"]')].map((e) => e.textContent);`,
    );
    // The square's edges, blended by the scaling, may add a shade; the clear ground adds nothing.
    assert.match(colours[0], /^#ff0000 (9\d|100)%/);
    assert.ok(!colours.some((c) => c.startsWith("#000000")), colours.join(", "));
    await drawer.click("image-tab-info");
    await drawer.waitFor("image-info");
    const facts = await drawer.read(
      `return [...q('[data-testid="image-info"]').children].map((e) => e.textContent);`,
    );
    assert.deepEqual(facts.slice(0, 3), ["Width6000px", "Height6000px", "Aspect Ratio1.00"]);
    assert.ok(gap < 250, `the page went ${gap} ms without answering`);
  });
});
