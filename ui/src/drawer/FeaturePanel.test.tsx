import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { FeaturePanel } from "./FeaturePanel";
import { shownTool, TOOLS, type ToolId } from "./tools";
import { fakeNative, flushPromises } from "../test/fakeNative";
import { makeEntry } from "../test/entries";

/** Lets the shown tool's panel, loaded the first time it is shown, appear. */
async function panelLoaded() {
  await waitFor(() => {
    const slot = screen.queryByTestId(/^tool-panel-/);
    if (slot) expect(slot.childElementCount).toBeGreaterThan(0);
  });
}

/** The drawer, open, with its first panel loaded. */
async function setup(selectedContent = "") {
  const native = fakeNative({ ai_check_available: () => true, ai_process: () => "answer" });
  const onClose = vi.fn();
  const onResult = vi.fn();
  const selected = selectedContent === "" ? null : makeEntry("sel", { content: selectedContent });
  const ui = (isOpen: boolean) => (
    <FeaturePanel
      isOpen={isOpen}
      onClose={onClose}
      selectedEntry={selected}
      entries={selected ? [selected] : []}
      onImport={async () => {}}
      clearAll={() => {}}
      onResult={onResult}
    />
  );
  const view = render(ui(true));
  await panelLoaded();
  const reopen = async () => {
    view.rerender(ui(false));
    expect(screen.queryByTestId("tool-drawer")).toBeNull();
    view.rerender(ui(true));
    await panelLoaded();
  };
  return { native, onClose, onResult, reopen };
}

async function click(testId: string) {
  await act(async () => {
    fireEvent.click(screen.getByTestId(testId));
    await flushPromises();
  });
  await panelLoaded();
}

const title = () => screen.getByTestId("tool-drawer-title").textContent;
const listed = () =>
  screen
    .getAllByTestId(
      /^tool-(devtools|queue|templates|format|workspaces|image|stats|export|security|ai)$/,
    )
    .map((el) => el.dataset.testid);

describe("FeaturePanel", () => {
  // The first test loads the developer tools' chunk, which a busy machine stretches.
  it(
    "lists the tools that have a panel, in catalogue order, under their dividers",
    { timeout: 30_000 },
    async () => {
      await setup();
      expect(listed()).toEqual([
        "tool-devtools",
        "tool-queue",
        "tool-templates",
        "tool-format",
        "tool-workspaces",
        "tool-image",
        "tool-stats",
        "tool-export",
        "tool-security",
        "tool-ai",
      ]);
      expect(screen.getAllByTestId("tool-drawer-divider").map((d) => d.textContent)).toEqual([
        "Security",
        "AI Magic",
      ]);
      expect(screen.getByTestId("tool-security")).toHaveTextContent(
        "SecurityLeak prevention & audit",
      );
      expect(screen.getByTestId("tool-ai")).toHaveTextContent("AI MagicSmart automation");
      // The first opening shows the first tool of the catalogue.
      expect(title()).toBe("Developer Tools");
      expect(screen.getByTestId("devtools")).toBeInTheDocument();
      await click("tool-security");
      expect(screen.getByTestId("security-suite")).toHaveTextContent(
        "Security SuiteLeak Prevention: Warns before pasting secrets to risky appsSecurity Dashboard: Monitor all detected secretsSecret Reveal: Safely view and copy masked secretsAudit Log: Track secret access historySecurity Suite detects 41 secret patterns including API keys, tokens, passwords, and more.",
      );
    },
  );

  it("keeps the chosen tool across closing and reopening", async () => {
    const t = await setup();
    await click("tool-ai");
    expect(title()).toBe("AI Assistant");
    expect(screen.getByTestId("tool-ai")).toHaveAttribute("aria-current", "true");
    await t.reopen();
    expect(title()).toBe("AI Assistant");
    expect(screen.getByTestId("ai-panel")).toBeInTheDocument();
  });

  it("collapsing hides names, descriptions and dividers, keeps the icons, and survives reopening", async () => {
    const t = await setup();
    await click("tool-drawer-collapse");
    expect(screen.queryAllByTestId("tool-drawer-divider")).toHaveLength(0);
    expect(screen.getByTestId("tool-ai").textContent).toBe("");
    expect(screen.getByTestId("tool-ai")).toHaveAttribute("title", "AI Assistant");
    expect(screen.getByTestId("tool-ai").querySelector("svg")).not.toBeNull();
    expect(screen.getByTestId("tool-drawer-close").textContent).toBe("");
    await t.reopen();
    expect(screen.getByTestId("tool-drawer-nav")).toHaveAttribute("data-collapsed", "true");
    await click("tool-drawer-collapse");
    expect(screen.getByTestId("tool-ai")).toHaveTextContent("AI Magic");
    expect(screen.getByTestId("tool-drawer-close")).toHaveTextContent("Close Panel");
  });

  it("discards a panel's state when another tool is chosen", async () => {
    await setup("   ");
    await click("tool-ai");
    await click("ai-action-improve");
    expect(screen.getByTestId("ai-error")).toBeInTheDocument();
    await click("tool-security");
    await click("tool-ai");
    expect(screen.queryByTestId("ai-error")).toBeNull();
  });

  it("hands the selected content to the AI panel, and its answers to the result callback", async () => {
    const t = await setup("hello there");
    await click("tool-ai");
    expect(screen.getByTestId("ai-input")).toHaveTextContent("hello there");
    await click("ai-action-improve");
    expect(t.native.callsOf("ai_process")[0].prompt).toMatch(/\n\nhello there$/);
    expect(t.onResult).toHaveBeenCalledWith("answer");
  });

  it("the header of a tool that works on the selection names it in one line", async () => {
    await setup("first line\n  second line");
    expect(screen.getByTestId("tool-drawer-entry")).toHaveTextContent("On: first line second line");
    await click("tool-stats");
    expect(screen.queryByTestId("tool-drawer-entry")).toBeNull();
  });

  it("with nothing selected the AI panel gets the empty text", async () => {
    await setup("");
    await click("tool-ai");
    expect(screen.queryByTestId("ai-input")).toBeNull();
    await click("ai-action-improve");
    expect(screen.getByTestId("ai-outcome-text")).toHaveTextContent(
      "No content to process. Copy something first.",
    );
  });

  it("shows an empty paste queue again after another tool was chosen", async () => {
    const t = await setup();
    t.native.handlers.detect_content = () => ({
      contentType: "text",
      preview: "x",
      metadata: null,
      isSecret: false,
    });
    t.native.clipboard = { text: "queued", concealed: false };
    await click("tool-queue");
    await click("queue-add");
    await waitFor(() => expect(screen.getAllByTestId("queue-row")).toHaveLength(1));
    await click("tool-ai");
    await click("tool-queue");
    expect(screen.getByTestId("queue-empty")).toBeInTheDocument();
  });

  it.each(["tool-drawer-backdrop", "tool-drawer-close"])("%s closes the drawer", async (testId) => {
    const t = await setup();
    await click(testId);
    await click("tool-drawer-content");
    expect(t.onClose).toHaveBeenCalledTimes(1);
  });
});

describe("tool catalogue", () => {
  it("holds the ten tools in drawer order with their short names", () => {
    expect(TOOLS.map((t) => `${t.id}:${t.shortName}`)).toEqual([
      "devtools:Dev Tools",
      "queue:Paste Queue",
      "templates:Templates",
      "format:Format",
      "workspaces:Workspaces",
      "image:Images",
      "stats:Analytics",
      "export:Backup",
      "security:Security",
      "ai:AI Magic",
    ]);
  });

  it.each<[ToolId[], ToolId, ToolId | null]>([
    [["devtools", "ai"], "devtools", "devtools"],
    [["devtools", "ai"], "ai", "ai"],
    [["security", "ai"], "devtools", "security"],
    [[], "devtools", null],
  ])("with %j listed and %s chosen, %s is shown", (ids, current, expected) => {
    const tools = TOOLS.filter((t) => ids.includes(t.id));
    expect(shownTool(tools, current)?.id ?? null).toBe(expected);
  });
});
