// The app starts as one always-on-top window showing the embedded UI, serves
// it under its own scheme with its security policy, and answers the page over
// the command bridge.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { By, launchApp } from "../support/app.mjs";
import { frameGeometry, windowGeometry } from "../support/x11.mjs";
import { SCREEN } from "../support/display.mjs";
import { waitFor } from "../support/wait.mjs";

const START_URL = "quillory://app/index.html";
const ID_ALPHABET = /^[_\-0-9a-zA-Z]{21}$/;
const CSP =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; " +
  "font-src 'self' data:; connect-src 'self' http://127.0.0.1:11434; object-src 'none'; frame-src 'none'; " +
  "base-uri 'self'; form-action 'self'";

let app;
before(async () => {
  app = await launchApp();
});
after(async () => {
  await app?.stop();
});

describe("the main window", () => {
  test("is titled Quillory, 680×500 inside, and belongs to the app's class", async () => {
    assert.equal(await app.x("xdotool", "getwindowname", app.windowId), "Quillory");
    const geometry = await windowGeometry(app, app.windowId);
    assert.deepEqual(
      { width: geometry.width, height: geometry.height },
      { width: 680, height: 500 },
    );
    assert.deepEqual(
      await app.evaluate("return [window.innerWidth, window.innerHeight]"),
      [680, 500],
    );
    assert.match(await app.x("xprop", "-id", app.windowId, "WM_CLASS"), /"quillory", "Quillory"/);
  });

  test("stays above other windows and out of the taskbar", async () => {
    const state = await app.x("xprop", "-id", app.windowId, "_NET_WM_STATE");
    assert.match(state, /_NET_WM_STATE_ABOVE/);
    assert.match(state, /_NET_WM_STATE_SKIP_TASKBAR/);
  });

  test("starts centred on the screen and focused", async () => {
    const frame = await frameGeometry(app, app.windowId);
    assert.ok(Math.abs(frame.x + frame.width / 2 - SCREEN.width / 2) <= 1, JSON.stringify(frame));
    assert.ok(Math.abs(frame.y + frame.height / 2 - SCREEN.height / 2) <= 1, JSON.stringify(frame));
    await waitFor(async () => (await app.x("xdotool", "getactivewindow")) === app.windowId, {
      message: "the window to have the focus",
    });
  });

  test("shows the UI from the app's own scheme", async () => {
    assert.equal(await app.driver.getCurrentUrl(), START_URL);
    const root = await app.driver.wait(async () => {
      const found = await app.driver.findElements(By.css('[data-testid="app-root"]'));
      return found.length > 0 && (await found[0].isDisplayed()) ? found[0] : null;
    }, 10_000);
    assert.ok(root);
    assert.equal(await app.evaluate("return window.isSecureContext"), true);
    await app.screenshot("foundation");
  });
});

describe("the embedded UI", () => {
  test("every response carries its type, nosniff and the security policy", async () => {
    const responses = await app.evaluate(`
      const read = async (url) => {
        const r = await fetch(url);
        return { status: r.status, type: r.headers.get("content-type"),
                 nosniff: r.headers.get("x-content-type-options"), csp: r.headers.get("content-security-policy") };
      };
      return [await read("index.html"), await read("./"), await read("no/such/file.js")];`);
    assert.deepEqual(responses, [
      { status: 200, type: "text/html; charset=utf-8", nosniff: "nosniff", csp: CSP },
      { status: 200, type: "text/html; charset=utf-8", nosniff: "nosniff", csp: CSP },
      { status: 404, type: "text/plain; charset=utf-8", nosniff: "nosniff", csp: CSP },
    ]);
    const scripts = await app.evaluate(`
      const urls = [...document.querySelectorAll("script[src], link[rel=stylesheet]")].map((e) => e.src || e.href);
      return Promise.all(urls.map(async (u) => [new URL(u).pathname.split(".").pop(), (await fetch(u)).headers.get("content-type")]));`);
    assert.ok(scripts.length > 0);
    for (const [extension, type] of scripts) {
      assert.equal(
        type,
        extension === "css" ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8",
      );
    }
  });

  test("the page reaches no origin but its own and the local model server", async (t) => {
    // A listener on the model server's port shows the allowed connection
    // really goes through; when the port is taken, only the policy is checked.
    const server = createServer((request, response) => {
      response.writeHead(200, { "Access-Control-Allow-Origin": "*", "Content-Type": "text/plain" });
      response.end("model server");
    });
    const listening = await new Promise((resolve) => {
      server.once("error", () => resolve(false));
      server.listen(11434, "127.0.0.1", () => resolve(true));
    });
    if (!listening) t.diagnostic("port 11434 is in use; checking the policy only");
    try {
      const outcome = await app.evaluate(`
        const violations = [];
        document.addEventListener("securitypolicyviolation", (e) => violations.push(e.blockedURI + " " + e.effectiveDirective));
        const attempt = async (url) => {
          try { return "status " + (await fetch(url)).status; } catch { return "failed"; }
        };
        const results = {};
        for (const url of ["http://127.0.0.1:9/", "https://example.com/", "http://127.0.0.1:11434/api/tags"]) {
          results[url] = await attempt(url);
        }
        let evaluated = "ran";
        try { eval("1"); } catch (e) { evaluated = e.name; }
        const inline = document.createElement("script");
        inline.textContent = "window.__inlineRan = true";
        document.body.append(inline);
        const deadline = Date.now() + 5000;
        while (violations.length < 4 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
        return { results, violations: violations.sort(), evaluated, inlineRan: window.__inlineRan === true };`);
      assert.equal(outcome.results["http://127.0.0.1:9/"], "failed");
      assert.equal(outcome.results["https://example.com/"], "failed");
      if (listening) assert.equal(outcome.results["http://127.0.0.1:11434/api/tags"], "status 200");
      assert.equal(outcome.evaluated, "EvalError");
      assert.equal(outcome.inlineRan, false);
      const blocked = outcome.violations.join("\n");
      assert.match(blocked, /^http:\/\/127\.0\.0\.1:9\/? connect-src$/m);
      assert.match(blocked, /^https:\/\/example\.com\/? connect-src$/m);
      assert.match(blocked, / script-src$/m);
      assert.doesNotMatch(blocked, /11434/);
    } finally {
      server.close();
    }
  });
});

describe("the command bridge", () => {
  test("generate_id answers two different 21-character ids from the alphabet", async () => {
    const first = await app.bridge({ cmd: "generate_id", args: {} });
    const second = await app.bridge({ cmd: "generate_id", args: {} });
    assert.equal(first.ok, true);
    assert.equal(second.ok, true);
    assert.match(first.value, ID_ALPHABET);
    assert.match(second.value, ID_ALPHABET);
    assert.notEqual(first.value, second.value);
  });

  test("unknown commands are rejected, letter case included", async () => {
    assert.deepEqual(await app.bridge({ cmd: "no_such_command", args: {} }), {
      ok: false,
      error: "Command no_such_command not found",
    });
    assert.deepEqual(await app.bridge({ cmd: "Generate_Id", args: {} }), {
      ok: false,
      error: "Command Generate_Id not found",
    });
  });

  test("a missing or mistyped argument is rejected naming the key and the command", async () => {
    const cases = [
      [
        { cmd: "detect_content", args: {} },
        "Invalid argument content for command detect_content: missing required key content",
      ],
      [
        { cmd: "detect_content", args: { content: 5 } },
        "Invalid argument content for command detect_content: expected a string",
      ],
      [
        { cmd: "transform_content", args: { content: "x" } },
        "Invalid argument transformation for command transform_content: missing required key transformation",
      ],
      [
        { cmd: "ai_summarize", args: { content: "x" } },
        "Invalid argument contentType for command ai_summarize: missing required key contentType",
      ],
    ];
    for (const [message, expected] of cases) {
      assert.deepEqual(await app.bridge(message), { ok: false, error: expected }, message.cmd);
    }
  });

  test("an async command answers through the worker pool", async () => {
    const answer = await app.bridge({ cmd: "ai_check_available", args: {} });
    assert.equal(answer.ok, true);
    assert.equal(typeof answer.value, "boolean");
  });

  test("window services answer from the shell", async () => {
    assert.deepEqual(await app.bridge({ cmd: "shell:window.isVisible", args: {} }), {
      ok: true,
      value: true,
    });
    assert.deepEqual(await app.bridge({ cmd: "shell:window.center", args: {} }), {
      ok: true,
      value: null,
    });
    assert.deepEqual(await app.bridge({ cmd: "shell:nope", args: {} }), {
      ok: false,
      error: "Command shell:nope not found",
    });
  });
});

describe("links", () => {
  test("web, mail and phone links open in the desktop's browser and the view stays on the UI", async () => {
    await app.driver.executeScript(`
      for (const [id, href, target] of [
        ["file-link", "file:///etc/passwd", ""],
        ["custom-link", "x-custom:run", ""],
        ["web-link", "https://example.com/quillory-e2e", ""],
        ["blank-link", "https://example.com/new-window", "_blank"],
        ["mail-link", "mailto:someone@example.com", ""],
      ]) {
        const a = document.createElement("a");
        a.id = id; a.href = href; a.textContent = id; a.target = target;
        a.style.cssText = "position:fixed;left:8px;z-index:99999;display:block;background:#fff";
        a.style.top = (8 + 24 * document.querySelectorAll("a[id$=-link]").length) + "px";
        document.body.append(a);
      }`);
    for (const id of ["file-link", "custom-link", "web-link", "blank-link", "mail-link"]) {
      await app.driver.findElement(By.id(id)).click();
    }
    await waitFor(() => app.openedUris().length >= 3, {
      message: "the browser to receive three addresses",
    });
    assert.deepEqual(app.openedUris(), [
      "https://example.com/quillory-e2e",
      "https://example.com/new-window",
      "mailto:someone@example.com",
    ]);
    assert.equal(await app.driver.getCurrentUrl(), START_URL);
    assert.equal((await app.driver.getAllWindowHandles()).length, 1);
  });

  test("a script cannot navigate the view away, and the opener refuses other schemes", async () => {
    await app.driver.executeScript('window.location.href = "https://example.com/by-script";');
    assert.deepEqual(
      await app.bridge({ cmd: "shell:opener.open", args: { url: "file:///etc/passwd" } }),
      {
        ok: false,
        error:
          'Refusing to open "file:///etc/passwd": only http, https, mailto and tel addresses are opened',
      },
    );
    assert.deepEqual(
      await app.bridge({ cmd: "shell:opener.open", args: { url: "tel:+15551234567" } }),
      {
        ok: true,
        value: null,
      },
    );
    await waitFor(() => app.openedUris().includes("tel:+15551234567"), {
      message: "the tel: address to be opened",
    });
    assert.equal(await app.driver.getCurrentUrl(), START_URL);
    assert.ok(!app.openedUris().includes("https://example.com/by-script"));
  });
});
