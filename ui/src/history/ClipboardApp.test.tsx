import { afterEach, describe, expect, it } from "vitest";
import { act, fireEvent, screen, within } from "@testing-library/react";
import { renderApp, stopHarness, type Harness } from "../test/appHarness";

const TOKEN = "ghp_" + "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8";

afterEach(stopHarness);

const badges = (h: Harness) => h.rows().map((r) => within(r).getByTestId("row-badge").textContent);
const selectedIds = (h: Harness) =>
  h
    .rows()
    .filter((r) => r.getAttribute("aria-selected") === "true")
    .map((r) => r.dataset.entryId);

describe("main window: history list", () => {
  it("starts empty with the first-start texts", async () => {
    await renderApp();
    expect(screen.getByRole("heading", { name: "Quillory" })).toBeInTheDocument();
    expect(screen.getByTestId("history-empty")).toHaveTextContent(
      "Your clipboard history will appear here",
    );
    expect(screen.getByTestId("preview-empty")).toHaveTextContent("Select an item to preview");
    expect(screen.getByTestId("footer")).toHaveTextContent(
      "0 items • Ctrl+T tools • Ctrl+Alt+V toggle",
    );
  }, 30_000);

  it("shows copied texts newest first with their badges, index numbers and source", async () => {
    const h = await renderApp();
    h.frontmost.app = "Terminal";
    await h.copy("plain words");
    await h.copy('{"a":1,"b":2}');
    await h.copy("https://example.com/page");
    expect(h.rowTexts()).toEqual([
      "https://example.com/page",
      "JSON Object • 2 keys",
      "plain words",
    ]);
    expect(badges(h)).toEqual(["URL", "JSON", "Text"]);
    expect(
      h.rows().map((r) => within(r.parentElement!).getByTestId("row-index").textContent),
    ).toEqual(["1", "2", "3"]);
    expect(within(h.rows()[0]).getByTestId("row-source")).toHaveTextContent("from Terminal");
    expect(within(h.rows()[0]).getByTestId("row-age")).toHaveTextContent("just now");
    expect(screen.getByTestId("footer-count")).toHaveTextContent("3 items");
  });

  it("never puts a secret's content in the page until it is revealed", async () => {
    const h = await renderApp();
    await h.copy(TOKEN);
    expect(badges(h)).toEqual(["SECRET"]);
    expect(h.rowTexts()).toEqual(["ghp_********Q7r8"]);
    expect(document.body.innerHTML).not.toContain(TOKEN);
    await h.user.click(h.rows()[0]);
    expect(screen.getByTestId("preview-badge")).toHaveTextContent("SECRET");
    expect(screen.getByTestId("preview-content")).toHaveTextContent("ghp_********Q7r8");
    expect(document.body.innerHTML).not.toContain(TOKEN);
    expect(screen.queryByTestId("smart-actions")).toBeNull();
    expect(screen.queryByTestId("preview-ai-summarize")).toBeNull();
    await h.user.click(screen.getByTestId("preview-reveal"));
    expect(screen.getByTestId("preview-content")).toHaveTextContent(TOKEN);
  });

  it("reveal applies to one entry: selecting another secret shows it masked again", async () => {
    const h = await renderApp();
    await h.copy(TOKEN);
    await h.copy(TOKEN.replace("A1b2", "Z9y8"));
    await h.user.click(h.rows()[1]);
    await h.user.click(screen.getByTestId("preview-reveal"));
    expect(screen.getByTestId("preview-content")).toHaveTextContent(TOKEN);
    await h.user.click(h.rows()[0]);
    expect(screen.getByTestId("preview-content")).toHaveTextContent("ghp_********Q7r8");
  });

  it("a repeat copy raises the count and keeps one row", async () => {
    const h = await renderApp();
    await h.copy("A");
    await h.copy("B");
    await h.copy("A");
    expect(h.rowTexts()).toEqual(["B", "A"]);
  });

  it("filters by type and searches, with the empty-result text", async () => {
    const h = await renderApp();
    await h.copy("plain words");
    await h.copy('{"a":1}');
    await h.user.click(screen.getByTestId("filter-json"));
    expect(screen.getByTestId("filter-json")).toHaveAttribute("aria-pressed", "true");
    expect(badges(h)).toEqual(["JSON"]);
    await h.user.click(screen.getByTestId("filter-all"));
    await h.user.type(screen.getByTestId("search-input"), "words");
    expect(h.rowTexts()).toEqual(["plain words"]);
    expect(screen.getByTestId("footer-count")).toHaveTextContent("1 item");
    await h.user.type(screen.getByTestId("search-input"), "zzz");
    expect(screen.getByTestId("history-empty")).toHaveTextContent("No matching items");
    await h.user.click(screen.getByTestId("search-clear"));
    expect(screen.getByTestId("search-input")).toHaveValue("");
    expect(h.rows()).toHaveLength(2);
  });

  it("'Clear all' empties the history at once, pinned entries included", async () => {
    const h = await renderApp();
    await h.copy("A");
    await h.user.click(h.rows()[0]);
    await h.user.click(screen.getByTestId("preview-pin"));
    expect(within(h.rows()[0]).getByTestId("row-pinned")).toBeInTheDocument();
    await h.user.click(screen.getByTestId("header-clear-all"));
    expect(h.rows()).toHaveLength(0);
    expect(screen.getByTestId("preview-empty")).toBeInTheDocument();
  });

  it("shows the header buttons of the views that exist, with their tooltips", async () => {
    await renderApp();
    const titles = Array.from(screen.getByTestId("header").querySelectorAll("button")).map(
      (b) => b.title,
    );
    expect(titles).toEqual([
      "Power Tools (Ctrl+T)",
      "Security Dashboard",
      "Compare Items",
      "Clear all",
      "Settings",
    ]);
  });
});

describe("main window: security dashboard", () => {
  it("opens from the header and scores 95 after one secret; Escape hides the window, leaving it open", async () => {
    const h = await renderApp();
    await h.copy(TOKEN);
    await h.user.click(screen.getByTitle("Security Dashboard"));
    expect(screen.getByTestId("security-score")).toHaveTextContent("95");
    expect(screen.getByTestId("security-rating")).toHaveTextContent("Excellent");
    h.native.calls.length = 0;
    await h.user.keyboard("{Escape}");
    expect(h.native.names()).toEqual(["shell:window.hide"]);
    expect(screen.getByTestId("security-dashboard")).toBeInTheDocument();
    await h.user.click(screen.getByTestId("security-close"));
    expect(screen.queryByTestId("security-dashboard")).toBeNull();
  });
});

describe("main window: keys", () => {
  async function threeRows() {
    const h = await renderApp();
    for (const t of ["one", "two", "three"]) await h.copy(t);
    h.native.calls.length = 0;
    return h;
  }

  it("arrows move the selection with wrap-around", async () => {
    const h = await threeRows();
    await h.user.keyboard("{ArrowDown}");
    expect(selectedIds(h)).toEqual([h.rows()[0].dataset.entryId]);
    await h.user.keyboard("{ArrowUp}");
    expect(selectedIds(h)).toEqual([h.rows()[2].dataset.entryId]);
    await h.user.keyboard("{ArrowDown}");
    expect(selectedIds(h)).toEqual([h.rows()[0].dataset.entryId]);
  });

  it("arrow presses faster than the window redraws each move on", async () => {
    const h = await threeRows();
    act(() => {
      for (let i = 0; i < 2; i++)
        window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown" }));
    });
    expect(selectedIds(h)).toEqual([h.rows()[1].dataset.entryId]);
  });

  it("Enter with no selection does nothing; with one it copies and pastes", async () => {
    const h = await threeRows();
    await h.user.keyboard("{Enter}");
    expect(h.native.names()).toEqual([]);
    await h.user.keyboard("{ArrowDown}{ArrowDown}{Enter}");
    await h.tick(0);
    expect(h.native.names().slice(0, 2)).toEqual([
      "shell:clipboard.writeText",
      "shell:window.pasteInto",
    ]);
    expect(h.native.callsOf("shell:window.pasteInto")).toEqual([{ key: "auto" }]);
    expect(h.native.clipboard?.text).toBe("two");
    expect(screen.queryByTestId("copy-feedback")).toBeNull();
  });

  it("with paste after choosing off, Enter copies and only hides", async () => {
    localStorage.setItem(
      "quillory-settings",
      JSON.stringify({ pasteAfterChoosing: false, pasteKey: "shift+insert" }),
    );
    const h = await threeRows();
    await h.user.keyboard("{ArrowDown}{Enter}");
    await h.tick(0);
    expect(h.native.names().slice(0, 2)).toEqual([
      "shell:clipboard.writeText",
      "shell:window.hide",
    ]);
    expect(h.native.names()).not.toContain("shell:window.pasteInto");
  });

  it("Escape hides the window", async () => {
    const h = await threeRows();
    await h.user.keyboard("{Escape}");
    expect(h.native.names()).toEqual(["shell:window.hide"]);
  });

  it("Control with a digit copies and hides that row; beyond the list it does nothing", async () => {
    const h = await threeRows();
    await h.user.keyboard("{Control>}2{/Control}");
    await h.tick(0);
    expect(h.native.clipboard?.text).toBe("two");
    expect(h.native.names()).toContain("shell:window.pasteInto");
    h.native.calls.length = 0;
    await h.user.keyboard("{Control>}4{/Control}");
    expect(h.native.names()).toEqual([]);
  });

  it("Ctrl+Backspace and Delete delete the selected entry, but edit a search text", async () => {
    const h = await threeRows();
    await h.user.keyboard("{ArrowDown}{Control>}{Backspace}{/Control}");
    expect(h.rowTexts()).toEqual(["two", "one"]);
    await h.user.keyboard("{ArrowDown}{Delete}");
    expect(h.rowTexts()).toEqual(["one"]);
    await h.user.keyboard("o{ArrowDown}{Delete}{Control>}{Backspace}{/Control}");
    expect(screen.getByTestId("search-input")).toHaveValue("");
    expect(h.rowTexts()).toEqual(["one"]);
  });

  it("a double click copies and hides the row", async () => {
    const h = await threeRows();
    await h.user.dblClick(h.rows()[2]);
    await h.tick(0);
    expect(h.native.clipboard?.text).toBe("one");
    expect(h.native.names()).toContain("shell:window.pasteInto");
  });
});

describe("main window: copy routine and leak warning", () => {
  it("Copy in the preview writes, shows 'Copied!' for 1200 ms and the button for 2000 ms", async () => {
    const h = await renderApp();
    await h.copy("hello");
    await h.user.click(h.rows()[0]);
    await h.user.click(screen.getByTestId("preview-copy"));
    await h.tick(0);
    expect(h.native.clipboard?.text).toBe("hello");
    expect(screen.getByTestId("copy-feedback")).toHaveTextContent("Copied!");
    expect(screen.getByTestId("preview-copy")).toHaveTextContent("Copied!");
    await h.tick(1200);
    expect(screen.queryByTestId("copy-feedback")).toBeNull();
    expect(screen.getByTestId("preview-copy")).toHaveTextContent("Copied!");
    await h.tick(800);
    expect(screen.getByTestId("preview-copy")).toHaveTextContent("Copy");
  });

  it("a secret copied with Slack in front asks first; Cancel keeps the clipboard, Paste Anyway writes", async () => {
    const h = await renderApp();
    await h.copy(TOKEN);
    await h.copy("other text");
    h.frontmost.app = "Slack";
    await h.user.click(h.rows()[1]);
    await h.user.click(screen.getByTestId("preview-copy"));
    await h.tick(0);
    const dialog = screen.getByRole("alertdialog");
    expect(within(dialog).getByText("Security Warning")).toBeInTheDocument();
    expect(screen.getByTestId("leak-message")).toHaveTextContent(
      "You're about to paste a GitHub Token into Slack.",
    );
    await h.user.click(screen.getByText("Cancel"));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(h.native.clipboard?.text).toBe("other text");

    await h.user.click(screen.getByTestId("preview-copy"));
    await h.tick(0);
    await h.user.click(screen.getByText("Paste Anyway"));
    await h.tick(0);
    expect(h.native.clipboard?.text).toBe(TOKEN);
    expect(screen.getByTestId("copy-feedback")).toBeInTheDocument();
  });

  it("Escape while the warning is shown hides the window and leaves the warning open", async () => {
    const h = await renderApp();
    await h.copy(TOKEN);
    h.frontmost.app = "Google Chrome";
    await h.user.click(h.rows()[0]);
    await h.user.keyboard("{Enter}");
    await h.tick(0);
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
    h.native.calls.length = 0;
    await h.user.keyboard("{Escape}");
    expect(h.native.names()).toEqual(["shell:window.hide"]);
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
  });
});

describe("preview pane", () => {
  it("shows JSON re-indented; Format adds a formatted entry and puts it on the clipboard", async () => {
    const h = await renderApp();
    await h.copy('{"name":"Ada","tags":[1,2]}');
    await h.user.click(h.rows()[0]);
    expect(screen.getByTestId("preview-badge")).toHaveTextContent("JSON");
    expect(screen.getByTestId("preview-content").textContent).toBe(
      '{\n  "name": "Ada",\n  "tags": [\n    1,\n    2\n  ]\n}',
    );
    const selected = selectedIds(h);
    await h.user.click(screen.getByTestId("preview-format"));
    await h.tick(0);
    expect(h.rows()).toHaveLength(2);
    expect(h.native.clipboard?.text).toBe(
      '{\n  "name": "Ada",\n  "tags": [\n    1,\n    2\n  ]\n}',
    );
    expect(selectedIds(h)).toEqual(selected);
    // The monitor's next poll sees the result and only raises its count.
    await h.tick(500);
    expect(h.rows()).toHaveLength(2);
  });

  it.each<[string, string, string[]]>([
    ["json", '{"a":1}', ["preview-copy", "preview-format", "preview-minify", "preview-sort-keys"]],
    ["text", "plain words", ["preview-copy", "preview-encode-base64"]],
    [
      "url",
      "https://example.com/?utm_source=x",
      ["preview-copy", "preview-open", "preview-copy-clean-url"],
    ],
    ["url without tracking", "https://example.com/", ["preview-copy", "preview-open"]],
  ])("action bar for %s", async (_label, text, expected) => {
    const h = await renderApp();
    await h.copy(text);
    await h.user.click(h.rows()[0]);
    const buttons = within(screen.getByTestId("preview-actions")).getAllByRole("button");
    expect(buttons.map((b) => b.dataset.testid)).toEqual(expected);
  });

  it("Copy Clean URL copies the address without its tracking parameters", async () => {
    const h = await renderApp();
    await h.copy("https://example.com/?utm_source=x");
    await h.user.click(h.rows()[0]);
    await h.user.click(screen.getByTestId("preview-copy-clean-url"));
    await h.tick(0);
    expect(h.native.callsOf("parse_url")).toEqual([
      { urlStr: "https://example.com/?utm_source=x" },
    ]);
    expect(h.native.clipboard?.text).toBe("https://example.com/");
    expect(screen.getByTestId("strip-tracking")).toHaveTextContent("Contains tracking parameters");
  });

  it("smart actions open through the shell's opener without selecting anything else", async () => {
    const h = await renderApp();
    await h.copy("+1 (555) 123-4567");
    await h.user.click(h.rows()[0]);
    await h.user.click(screen.getByTestId("smart-call"));
    await h.tick(0);
    expect(h.native.callsOf("shell:opener.open")).toEqual([{ url: "tel:+15551234567" }]);
  });

  it("a transformation that fails adds nothing and says nothing", async () => {
    const h = await renderApp();
    await h.copy("plain words");
    await h.user.click(h.rows()[0]);
    await h.user.click(screen.getByTestId("preview-encode-base64"));
    await h.tick(0);
    expect(h.rows()).toHaveLength(1);
    expect(h.native.clipboard?.text).toBe("plain words");
  });
});

describe("AI", () => {
  const long = "x".repeat(51);

  it("'AI Summarize' needs the model and more than 50 characters; the answer shows as the summary", async () => {
    const h = await renderApp({
      ai_check_available: () => true,
      ai_summarize: () => "A short summary.",
    });
    expect(screen.getByTestId("ai-pill")).toHaveTextContent("AI");
    await h.copy("y".repeat(50));
    await h.copy(long);
    await h.user.click(h.rows()[1]);
    expect(screen.queryByTestId("preview-ai-summarize")).toBeNull();
    await h.user.click(h.rows()[0]);
    await h.user.click(screen.getByTestId("preview-ai-summarize"));
    await h.tick(0);
    expect(screen.getByTestId("preview-summary")).toHaveTextContent("AI SummaryA short summary.");
  });

  it("a summary that arrives after the selection changed is dropped", async () => {
    let answer!: (s: string) => void;
    const h = await renderApp({
      ai_check_available: () => true,
      ai_summarize: () => new Promise<string>((resolve) => (answer = resolve)),
    });
    await h.copy(long);
    await h.copy(long + "y");
    await h.user.click(h.rows()[1]);
    await h.user.click(screen.getByTestId("preview-ai-summarize"));
    expect(screen.getByTestId("preview-ai-summarize")).toHaveTextContent("Thinking...");
    await h.user.click(h.rows()[0]);
    await act(async () => answer("late"));
    await h.user.click(h.rows()[1]);
    expect(screen.queryByTestId("preview-summary")).toBeNull();
  });

  it("a question switches AI mode on; 500 ms after typing the AI narrows the list", async () => {
    const h = await renderApp({ ai_check_available: () => true, ai_search: () => [] });
    await h.copy("alpha json");
    await h.copy("beta json");
    const betaId = h.rows()[0].dataset.entryId!;
    h.native.handlers.ai_search = () => [betaId];
    fireEvent.change(screen.getByTestId("search-input"), { target: { value: "find the json" } });
    expect(screen.getByTestId("ai-hint")).toHaveTextContent(
      'AI Mode: Try "that API key from yesterday" or "JSON with user info"',
    );
    expect(screen.getByTestId("search-input")).toHaveAttribute(
      "placeholder",
      "Ask AI: 'the JSON with user data'...",
    );
    await h.tick(499);
    expect(h.native.callsOf("ai_search")).toHaveLength(0);
    await h.tick(1);
    expect(h.native.callsOf("ai_search").map((a) => a.query)).toEqual(["find the json"]);
    // The answer is shown although no entry contains the question's text.
    expect(h.rowTexts()).toEqual(["beta json"]);
    // The footer counts what the list shows.
    expect(screen.getByTestId("footer-count")).toHaveTextContent("1 item");
    // Deleting the text by keyboard keeps the narrowing; the cross drops it.
    fireEvent.change(screen.getByTestId("search-input"), { target: { value: "" } });
    expect(h.rowTexts()).toEqual(["beta json"]);
    fireEvent.change(screen.getByTestId("search-input"), { target: { value: "j" } });
    await h.user.click(screen.getByTestId("search-clear"));
    expect(h.rowTexts()).toEqual(["beta json", "alpha json"]);
  });

  it("an AI search answer that arrives after the text was cleared is dropped", async () => {
    let answer!: (ids: string[]) => void;
    const h = await renderApp({
      ai_check_available: () => true,
      ai_search: () => new Promise<string[]>((resolve) => (answer = resolve)),
    });
    await h.copy("alpha json");
    await h.copy("beta json");
    const betaId = h.rows()[0].dataset.entryId!;
    fireEvent.change(screen.getByTestId("search-input"), { target: { value: "find the json" } });
    await h.tick(500);
    expect(h.native.callsOf("ai_search")).toHaveLength(1);
    await h.user.click(screen.getByTestId("search-clear"));
    await act(async () => answer([betaId]));
    expect(h.rowTexts()).toEqual(["beta json", "alpha json"]);
    expect(screen.getByTestId("footer-count")).toHaveTextContent("2 items");
  });

  describe("Auto-Summarize", () => {
    const LONG = "a long text to sum up. ".repeat(14); // over 300 characters
    afterEach(() => localStorage.clear());

    it.each([
      ["on: a long text is summarised once, shown in the preview", true, LONG, 1],
      ["on: a text of 300 characters or fewer is not", true, "s".repeat(300), 0],
      ["on: a secret is never sent, however long", true, `${TOKEN} ${LONG}`, 0],
      ["off: nothing is sent", false, LONG, 0],
    ])("%s", async (_name, on, text, calls) => {
      localStorage.setItem("quillory-settings", JSON.stringify({ aiAutoSummarize: on }));
      const h = await renderApp({
        ai_check_available: () => true,
        ai_summarize: () => "The gist.",
      });
      await h.copy(text);
      await h.tick(0);
      await h.copy(text); // the same text again asks nothing more
      expect(h.native.callsOf("ai_summarize")).toHaveLength(calls);
      if (calls === 0) return;
      await h.user.click(h.rows()[0]);
      expect(screen.getByTestId("preview-summary")).toHaveTextContent("The gist.");
    });
  });

  it("sends every history entry to the AI search as id, preview and type", async () => {
    const h = await renderApp({ ai_check_available: () => true, ai_search: () => [] });
    await h.copy("alpha");
    await h.user.click(screen.getByTestId("ai-mode-toggle"));
    expect(screen.getByTestId("ai-mode-toggle")).toHaveAttribute("title", "Disable AI search");
    fireEvent.change(screen.getByTestId("search-input"), { target: { value: "a" } });
    await h.tick(500);
    expect(h.native.callsOf("ai_search")).toEqual([
      {
        query: "a",
        entries: [{ id: h.rows()[0].dataset.entryId!, preview: "alpha", content_type: "text" }],
      },
    ]);
  });
});
