// A secret's content reaches the page only in its masked form: every view that
// shows entries (list, search results, preview, dashboard, the drawer and its AI
// panel) is fed one secret, and the page's text and form values are searched.
import { afterEach, describe, expect, it } from "vitest";
import { screen, within } from "@testing-library/react";
import { renderApp, stopHarness, type Harness } from "./test/appHarness";

const TOKEN = "ghp_" + "Z9y8X7w6V5u4T3s2R1q0P9o8N7m6L5k4J3i2";
const MASKED = "ghp_********J3i2";

afterEach(stopHarness);

/** All the page holds: its markup and the values of its fields. */
function pageText(): string {
  const fields = [...document.querySelectorAll("input, textarea")].map(
    (el) => (el as HTMLInputElement).value,
  );
  return [document.body.innerHTML, ...fields].join("\n");
}

async function withSecret(): Promise<Harness> {
  const h = await renderApp({ ai_check_available: () => true, ai_search: () => [] });
  await h.copy("plain words");
  await h.copy(TOKEN);
  await h.user.click(h.rows()[0]);
  return h;
}

/** Opens the drawer on a tool and waits for its panel, loaded on first use, to answer. */
async function openTool(h: Harness, tool: string, panel: string): Promise<void> {
  await h.user.keyboard("{Control>}t{/Control}");
  await h.user.click(screen.getByTestId(`tool-${tool}`));
  await screen.findByTestId(panel);
  await h.tick(0);
}

describe("a secret in every view", () => {
  it.each<[string, (h: Harness) => Promise<unknown>, string]>([
    ["the list row", async () => {}, "history-list"],
    ["the preview pane", async () => {}, "preview-content"],
    [
      "the search results",
      (h) => h.user.type(screen.getByTestId("search-input"), "J3i2"),
      "history-list",
    ],
    [
      "the secrets filter",
      (h) => h.user.click(screen.getByTestId("filter-secret")),
      "history-list",
    ],
    [
      "the security dashboard",
      (h) => h.user.click(screen.getByTestId("header-security")),
      "security-secret-list",
    ],
    ["the drawer's AI panel", (h) => openTool(h, "ai", "ai-panel"), "ai-input"],
    ["the drawer's statistics", (h) => openTool(h, "stats", "stats-panel"), "stats-most-copied"],
    ["the drawer's backup tool", (h) => openTool(h, "export", "backup-panel"), "tool-drawer"],
    [
      "the developer tools",
      async (h) => {
        await openTool(h, "devtools", "devtools");
        await h.user.click(screen.getByTestId("devtools-tab-string"));
        await h.user.click(screen.getByTestId("devtools-tool-trim-lines"));
        await h.tick(0);
        // No tool runs on the mask, nor on the secret unrevealed.
        expect(screen.getByTestId("devtools-result-error")).toHaveTextContent(
          "Reveal the secret first",
        );
      },
      "tool-drawer",
    ],
    [
      "the comparison view",
      async (h) => {
        await h.user.click(screen.getByTestId("header-compare"));
        for (const [side, index] of [
          ["diff-first", 1],
          ["diff-second", 2],
        ] as const) {
          const select = screen.getByTestId(side);
          await h.user.selectOptions(select, within(select).getAllByRole("option")[index]);
        }
        await h.tick(0); // the diff's answer
      },
      "diff-lines",
    ],
    ["the drawer's security page", (h) => openTool(h, "security", "security-suite"), "tool-drawer"],
    [
      "the paste queue",
      async (h) => {
        await openTool(h, "queue", "paste-queue");
        await h.user.click(screen.getByTestId("queue-add"));
        await screen.findByTestId("queue-list");
      },
      "queue-list",
    ],
    [
      "a workspace",
      async (h) => {
        await openTool(h, "workspaces", "workspaces");
        await h.user.click(screen.getByTestId("workspace-new"));
        await h.user.type(screen.getByTestId("workspace-form-name"), "Keys{Enter}");
        await h.user.click(screen.getByTestId("workspace-add"));
        await h.user.click(await screen.findByTestId("workspace-secret-confirm"));
        await screen.findByTestId("workspace-item");
      },
      "workspace-item",
    ],
  ])("%s shows only the masked form", async (_view, open, testId) => {
    const h = await withSecret();
    await open(h);
    expect(screen.getByTestId(testId)).toBeInTheDocument();
    if (testId !== "tool-drawer") expect(screen.getByTestId(testId)).toHaveTextContent(MASKED);
    expect(pageText()).not.toContain(TOKEN);
  });

  it("shows the content once the user reveals it, so the search above can find it", async () => {
    const h = await withSecret();
    await h.user.click(screen.getByTestId("preview-reveal"));
    expect(pageText()).toContain(TOKEN);
  });
});
