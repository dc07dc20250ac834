// The history as a user meets it: texts copied in other applications appear in
// the main window, are recognised, masked when secret, copied back (with a
// warning before a secret reaches a chat application), transformed, and
// reached from the keyboard.
import { after, afterEach, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp } from "../support/app.mjs";
import { copyText, readClipboard, waitForClipboard } from "../support/clipboard.mjs";
import { startOtherApp } from "../support/otherApps.mjs";
import { Key, MainWindow } from "../support/pages.mjs";
import { waitFor } from "../support/wait.mjs";

// Shaped like a GitHub personal access token: "ghp_" and 36 letters and digits.
const TOKEN = "ghp_" + "Qx7Rm2Kp9Lw4Tz8Vb3Nc6Hd1Fs5Gj0Ya2Uef";
const PROSE = "Lunch at noon with the design team";
const ADDRESS = "https://example.com/pricing?utm_source=newsletter&plan=pro";
const JSON_TEXT = '{"name": "Ada", "age": 36}';
// The pane re-indents as written; "Format" prints the core's key-ordered objects.
const INDENTED_JSON = '{\n  "name": "Ada",\n  "age": 36\n}';
const FORMATTED_JSON = '{\n  "age": 36,\n  "name": "Ada"\n}';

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
// A story that fails half-way leaves the window shown and bare for the next one.
afterEach(async () => {
  if (!window) return;
  if (!(await window.isShown())) await window.show();
  if (await window.exists("leak-warning")) await window.leakWarning().cancel();
  if (await window.exists("security-dashboard")) await window.securityDashboard().close();
  if (await window.exists("settings-dialog")) await window.settingsDialog().close();
});

// Every animation in the page, and whether it runs for ever.
const endlessAnimations = () =>
  window.read(`
    return document.getAnimations()
      .filter((a) => !Number.isFinite(a.effect.getComputedTiming().endTime))
      .map((a) => a.animationName ?? a.constructor.name);`);

describe("copying in other applications", () => {
  test("three copied texts appear newest first with their badges and numbers", async () => {
    await window.waitFor("history-empty");
    // The empty list's icon floats a few times, then rests.
    assert.deepEqual(await endlessAnimations(), []);
    assert.equal(await window.textOf("history-empty"), "Your clipboard history will appear here");

    await window.copyAndWaitForEntry(PROSE);
    await window.copyAndWaitForEntry(ADDRESS);
    await window.copyAndWaitForEntry(JSON_TEXT);

    const rows = await window.rows();
    assert.deepEqual(
      rows.map(({ index, badge, preview, notes }) => ({ index, badge, preview, notes })),
      [
        { index: "1", badge: "JSON", preview: "JSON Object • 2 keys", notes: [] },
        {
          index: "2",
          badge: "URL",
          preview: "example.com • /pricing",
          notes: ["Contains tracking params"],
        },
        { index: "3", badge: "Text", preview: PROSE, notes: [] },
      ],
    );
    assert.equal(await window.footerCount(), "3 items");
  });

  test("the JSON entry reads as an object with two keys and is shown indented", async () => {
    const json = await window.waitForRow((row) => row.type === "json");
    assert.equal(json.preview, "JSON Object • 2 keys");
    await window.selectRow(json.id);
    const preview = await window.preview();
    assert.equal(preview.badge, "JSON");
    assert.equal(preview.content, INDENTED_JSON);
    assert.deepEqual(preview.actions, ["Copy", "Format", "Minify", "Sort Keys"]);
  });

  test("a search narrows the list and says when nothing matches", async () => {
    await window.search("design team");
    await waitFor(async () => (await window.count()) === 1, { message: "one match" });
    assert.equal((await window.rows())[0].preview, PROSE);
    await window.search("nothing like this");
    await window.waitFor("history-empty");
    assert.equal(await window.textOf("history-empty"), "No matching items");
    await window.clearSearch();
    await window.waitForCount(3);
  });
});

describe("a copied secret", () => {
  let secret;

  before(async () => {
    secret = await window.copyAndWaitForEntry(TOKEN);
  });

  test("is listed masked with SECRET and its clear text is nowhere in the page", async () => {
    assert.equal(secret.badge, "SECRET");
    assert.equal(secret.type, "secret");
    assert.ok(!secret.preview.includes(TOKEN.slice(4, -4)), secret.preview);
    assert.match(secret.preview, /•/);
    assert.ok(!(await window.everythingInThePage()).includes(TOKEN.slice(4, -4)));

    await window.selectRow(secret.id);
    const preview = await window.preview();
    assert.equal(preview.badge, "SECRET");
    assert.equal(preview.content, secret.preview);
    assert.ok(!(await window.everythingInThePage()).includes(TOKEN.slice(4, -4)));
  });

  test("its row's shield pulses a few times, not for ever", async () => {
    assert.deepEqual(await endlessAnimations(), []);
  });

  test("is shown in clear only after the eye button, and masked again after it", async () => {
    await window.selectRow(secret.id);
    await window.click("preview-reveal");
    await waitFor(async () => (await window.preview()).content === TOKEN, {
      message: "the token in clear",
    });
    await window.click("preview-reveal");
    await waitFor(async () => (await window.preview()).content === secret.preview, {
      message: "the token masked",
    });
    assert.ok(!(await window.everythingInThePage()).includes(TOKEN.slice(4, -4)));
  });

  test("makes the security dashboard score 95", async () => {
    const dashboard = await window.openSecurityDashboard();
    const figures = await dashboard.figures();
    assert.deepEqual(
      {
        score: figures.score,
        rating: figures.rating,
        tone: figures.tone,
        total: figures.total,
        secrets: figures.secrets,
        old: figures.old,
      },
      { score: "95", rating: "Excellent", tone: "green", total: "4", secrets: "1", old: "0" },
    );
    assert.equal(figures.secure, null);
    assert.deepEqual(figures.rows, [
      { type: "GitHub Personal Access Token", text: secret.preview },
    ]);
    await app.screenshot("security-dashboard");
    await dashboard.close();
  });

  describe("copied back while Slack is in front", () => {
    let slack;
    const BEFORE = "the clipboard before the secret";

    before(async () => {
      await window.copyAndWaitForEntry(BEFORE);
      slack = await startOtherApp(app, "Slack");
    });
    after(async () => {
      await slack?.stop();
    });

    // Focus goes to Slack, then the user clicks "Copy" in the (always on top) window.
    async function copySecretBack() {
      await slack.activate();
      await window.selectRow(secret.id);
      await window.click("preview-copy");
      return window.leakWarning().waitUntilOpen();
    }

    test("asks first, and Cancel leaves the clipboard as it was", async () => {
      const warning = await copySecretBack();
      assert.deepEqual(warning, {
        title: "Security Warning",
        message: "You're about to paste a GitHub Personal Access Token into Slack.",
      });
      await app.screenshot("leak-warning");
      await window.leakWarning().cancel();
      assert.equal(await readClipboard(app), BEFORE);
    });

    test("Paste Anyway puts the secret on the clipboard", async () => {
      await copySecretBack();
      await window.leakWarning().pasteAnyway();
      // The confirmation lasts 1.2 s: look at it first.
      await window.waitFor("copy-feedback");
      assert.equal(await window.textOf("copy-feedback"), "Copied!");
      await waitForClipboard(app, TOKEN);
    });
  });
});

describe("transforming", () => {
  test("Format on a JSON entry adds the formatted text and puts it on the clipboard", async () => {
    const json = await window.waitForRow(
      (row) => row.type === "json" && row.preview === "JSON Object • 2 keys",
    );
    await window.selectRow(json.id);
    const before = await window.count();
    await window.click("preview-format");

    await waitForClipboard(app, FORMATTED_JSON);
    await window.waitForCount(before + 1);
    const [newest] = await window.rows();
    assert.notEqual(newest.id, json.id);
    assert.equal(newest.badge, "JSON");
    assert.equal(
      (await window.preview()).entryId,
      json.id,
      "the pane still shows the entry it was made from",
    );
  });
});

describe("the keyboard", () => {
  test("arrows move the selection and wrap around the ends", async () => {
    const rows = await window.rows();
    await window.selectRow(rows[0].id);
    const selectedAfter = async (key) => {
      const before = (await window.selectedRow())?.id;
      await window.press(key);
      return waitFor(
        async () => {
          const now = (await window.selectedRow())?.id;
          return now !== before ? now : null;
        },
        { message: `${key === Key.ARROW_DOWN ? "Down" : "Up"} to move the selection` },
      );
    };
    assert.equal(await selectedAfter(Key.ARROW_DOWN), rows[1].id);
    assert.equal(await selectedAfter(Key.ARROW_DOWN), rows[2].id);
    assert.equal(await selectedAfter(Key.ARROW_UP), rows[1].id);
    assert.equal(await selectedAfter(Key.ARROW_UP), rows[0].id);
    assert.equal(await selectedAfter(Key.ARROW_UP), rows.at(-1).id);
    assert.equal(await selectedAfter(Key.ARROW_DOWN), rows[0].id);
  });

  test("Enter copies the selected entry and hides the window", async () => {
    const prose = await window.waitForRow((row) => row.preview === PROSE);
    await window.selectRow(prose.id);
    await window.press(Key.ENTER);
    await window.waitUntilShown(false);
    await waitForClipboard(app, PROSE);
    await window.show();
    assert.equal((await window.selectedRow())?.id, prose.id, "the selection outlives hiding");
  });

  test("Escape hides the window, which comes back as it was", async () => {
    const before = await window.count();
    await window.press(Key.ESCAPE);
    await window.waitUntilShown(false);
    await window.show();
    assert.equal(await window.count(), before);
  });
});

describe("the look", () => {
  // Kept as test artefacts (e2e/artifacts/main-light.png, main-dark.png) for a person to look at.
  for (const theme of ["light", "dark"]) {
    test(`the main window in the ${theme} theme`, async () => {
      const settings = await window.openSettings();
      await settings.goTo("appearance");
      await settings.click(`theme-${theme}`);
      assert.equal(
        await settings.textOf("theme-current"),
        `Current: ${theme === "dark" ? "Dark" : "Light"} mode`,
      );
      await settings.close();

      const drawn = await window.drawnTheme();
      assert.equal(drawn.dataTheme, theme);
      assert.equal(drawn.dark, theme === "dark");
      const json = await window.waitForRow((row) => row.type === "json");
      await window.selectRow(json.id);
      await app.screenshot(`main-${theme}`);
    });
  }
});

// Last, as it adds entries that the stories above do not expect.
describe("copies in quick succession", () => {
  test("texts copied back to back all land, newest first", async () => {
    if (!(await window.isShown())) await window.show();
    const before = await window.count();
    const texts = Array.from({ length: 6 }, (_, i) => `back to back ${i + 1}`);
    // Each copy waits only until xclip offers it, far sooner than a poll would come.
    for (const text of texts) await copyText(app, text);
    await window.waitForCount(before + texts.length);
    const previews = (await window.rows()).map((row) => row.preview).slice(0, texts.length);
    assert.deepEqual(previews, texts.toReversed());
  });
});
