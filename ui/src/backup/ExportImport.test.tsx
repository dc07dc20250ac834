import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ExportImport } from "./ExportImport";
import { panelEntry, type ImportItem } from "../stores/entries";
import { makeEntry } from "../test/entries";
import { fakeNative } from "../test/fakeNative";
import { STATUS_MS } from "./status";

const NOW = () => new Date("2024-05-01T12:00:00Z");
const TOKEN = "ghp_Z9y8X7w6V5u4T3s2R1q0P9o8N7m6L5k4J3i2";

const ENTRIES = [
  makeEntry("s", {
    content: TOKEN,
    contentType: "secret",
    isSecret: true,
    isPinned: true,
    metadata: { secret: { type: "GitHub Token", maskedContent: "ghp_********J3i2" } },
  }),
  makeEntry("p", { content: 'say "hi",\nthen go', isFavorite: true }),
].map(panelEntry);

function setup(entries = ENTRIES, onImport = vi.fn(async (_items: readonly ImportItem[]) => {})) {
  const native = fakeNative({ "shell:file.save": (args) => `/tmp/${String(args.suggestedName)}` });
  const clearAll = vi.fn();
  const user = userEvent.setup();
  render(<ExportImport entries={entries} onImport={onImport} clearAll={clearAll} now={NOW} />);
  return { native, clearAll, onImport, user };
}

const status = () => screen.getByTestId("backup-status");

describe("export", () => {
  it("saves through the shell without secrets unless asked, and says so", async () => {
    const { native, user } = setup();
    expect(screen.getByText("Export (2 items)")).toBeInTheDocument();
    await user.click(screen.getByTestId("export-json"));
    await waitFor(() =>
      expect(status()).toHaveTextContent("Exported 1 item as JSON (1 secret left out)"),
    );
    const [saved] = native.callsOf("shell:file.save");
    expect(saved.suggestedName).toBe("clipboard-backup-2024-05-01.json");
    expect(JSON.parse(String(saved.content)).map((e: { id: string }) => e.id)).toEqual(["p"]);

    await user.click(screen.getByLabelText("Include secrets (written in clear)"));
    await user.click(screen.getByTestId("export-csv"));
    await waitFor(() => expect(status()).toHaveTextContent(/^Exported 2 items as CSV$/));
    expect(String(native.callsOf("shell:file.save")[1].content)).toContain(TOKEN);
    expect(document.body.innerHTML).not.toContain(TOKEN);
  }, 20_000);

  it("shows nothing when the dialog is cancelled, the error when saving fails", async () => {
    const { native, user } = setup();
    native.handlers["shell:file.save"] = () => null;
    await user.click(screen.getByTestId("export-txt"));
    expect(native.callsOf("shell:file.save")).toHaveLength(1);
    expect(screen.queryByTestId("backup-status")).toBeNull();
    native.handlers["shell:file.save"] = () => {
      throw new Error("Cannot save /x/y.md: Permission denied");
    };
    await user.click(screen.getByTestId("export-md"));
    await waitFor(() =>
      expect(status()).toHaveTextContent("Cannot save /x/y.md: Permission denied"),
    );
    expect(status()).toHaveAttribute("data-ok", "false");
  });

  it("lets the status of an export go after three seconds", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      setup();
      await act(async () => {
        fireEvent.click(screen.getByTestId("export-json"));
      });
      await waitFor(() => expect(status()).toBeInTheDocument());
      act(() => vi.advanceTimersByTime(STATUS_MS + 10));
      expect(screen.queryByTestId("backup-status")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it("disables exporting and clearing with no entries", () => {
    setup([]);
    for (const id of ["export-json", "export-csv", "export-txt", "export-md", "clear-all"]) {
      expect(screen.getByTestId(id)).toBeDisabled();
    }
  });
});

describe("import", () => {
  const file = (name: string, text: string) => new File([text], name);

  it("hands the items over, reports them, and lets the same file be chosen again", async () => {
    const { onImport, user } = setup();
    const input = screen.getByTestId("import-input") as HTMLInputElement;
    await user.upload(input, file("b.txt", "one\n---\ntwo"));
    await waitFor(() => expect(status()).toHaveTextContent("Imported 2 items"));
    expect(onImport.mock.calls[0][0].map((i) => i.content)).toEqual(["one", "two"]);
    expect(input.value).toBe("");
  });

  it("takes a dropped file", async () => {
    const { onImport } = setup();
    fireEvent.drop(screen.getByTestId("import-area"), {
      dataTransfer: { files: [file("b.json", '[{"content":"dropped"}]')] },
    });
    await waitFor(() => expect(status()).toHaveTextContent("Imported 1 item"));
    expect(onImport.mock.calls[0][0][0].content).toBe("dropped");
  });

  it.each([
    ["b.JSON", "[]", "Unsupported file format"],
    ["b.json", '{"a":1}', "Invalid JSON format: expected array"],
    ["b.csv", "id,content\n", "No valid entries found in file"],
  ])("shows the failure of %s", async (name, text, message) => {
    const { onImport, user } = setup();
    await user.upload(screen.getByTestId("import-input") as HTMLInputElement, file(name, text));
    await waitFor(() => expect(status()).toHaveTextContent(message));
    expect(status()).toHaveAttribute("data-ok", "false");
    expect(onImport).not.toHaveBeenCalled();
    expect(screen.getByTestId("import-area")).toHaveTextContent("Drop a file or click to import");
  });

  it("shows the routine's failure and reads Importing... meanwhile", async () => {
    let fail: (reason: string) => void = () => {};
    const onImport = vi.fn(() => new Promise<void>((_, reject) => (fail = reject)));
    const { user } = setup(ENTRIES, onImport);
    await user.upload(screen.getByTestId("import-input") as HTMLInputElement, file("b.txt", "x"));
    await waitFor(() =>
      expect(screen.getByTestId("import-area")).toHaveTextContent("Importing..."),
    );
    expect(screen.getByTestId("import-area")).toBeDisabled();
    await act(async () => fail("Command detect_content not found"));
    await waitFor(() => expect(status()).toHaveTextContent("Command detect_content not found"));
    expect(screen.getByTestId("import-area")).toBeEnabled();
  });
});

describe("clearing", () => {
  it("asks first, then clears and says so", async () => {
    const { clearAll, user } = setup();
    await user.click(screen.getByTestId("clear-all"));
    expect(screen.getByTestId("clear-confirm")).toHaveTextContent(
      "Are you sure? This will delete all 2 items permanently.",
    );
    await user.click(screen.getByText("Cancel"));
    expect(clearAll).not.toHaveBeenCalled();
    await user.click(screen.getByText("Clear All History"));
    await user.click(screen.getByText("Yes, Clear All"));
    expect(clearAll).toHaveBeenCalledTimes(1);
    expect(status()).toHaveTextContent("All entries cleared");
    expect(screen.queryByTestId("clear-confirm")).toBeNull();
  });

  it("counts favourites, pinned entries and characters", () => {
    setup();
    expect(screen.getByTestId("backup-quick-stats")).toHaveTextContent(
      `Total items2Favorites1Pinned1Total characters${TOKEN.length + 17}`,
    );
  });
});
