import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { HistoryList, visibleRange } from "./HistoryList";
import { ClipboardItem, ROW_HEIGHT } from "./ClipboardItem";
import { PreviewPane } from "./PreviewPane";
import { SmartActions } from "./SmartActions";
import { ErrorBoundary } from "../lib/ErrorBoundary";
import { makeEntry } from "../test/entries";
import { fakeNative, flushPromises } from "../test/fakeNative";
import type { ClipboardEntry } from "../stores/history";

const NOW = new Date("2024-05-01T12:00:00Z").getTime();
const noop = () => {};

function renderRow(entry: ClipboardEntry) {
  render(
    <ClipboardItem entry={entry} selected={false} now={NOW} onSelect={noop} onActivate={noop} />,
  );
  return screen.getByTestId("history-row");
}

describe("ClipboardItem", () => {
  it.each<[string, ClipboardEntry, Record<string, string | null>]>([
    [
      "an expired JWT",
      makeEntry("j", {
        contentType: "jwt",
        metadata: { isExpired: true, expiresAt: "2020-01-01T00:00:00+00:00" },
      }),
      { "row-badge": "JWT", "row-note-expired": "Expired", "row-note-tracking": null },
    ],
    [
      "a URL with tracking parameters",
      makeEntry("u", { contentType: "url", metadata: { hasTrackingParams: true } }),
      { "row-badge": "URL", "row-note-tracking": "Contains tracking params" },
    ],
    [
      "a colour with a palette name",
      makeEntry("c", {
        contentType: "color",
        metadata: {
          hex: "#ef4444",
          rgb: { r: 239, g: 68, b: 68, a: 255 },
          hsl: { h: 0, s: 84, l: 60 },
          tailwind: "red-500",
        },
      }),
      { "row-badge": "Color", "row-swatch": "red-500" },
    ],
    [
      "a colour without one",
      makeEntry("c", {
        contentType: "color",
        metadata: {
          hex: "#123456",
          rgb: { r: 18, g: 52, b: 86, a: 255 },
          hsl: { h: 210, s: 65, l: 20 },
          tailwind: null,
        },
      }),
      { "row-swatch": "#123456" },
    ],
    ["an unknown type", makeEntry("x", { contentType: "mystery" }), { "row-badge": "Text" }],
    ["a 90-second-old entry", makeEntry("a", { minutesAgo: 1.5 }), { "row-age": "1m ago" }],
    [
      "a secret without a masked form",
      makeEntry("s", {
        contentType: "secret",
        isSecret: true,
        content: "hunter2",
        preview: "hunter2-preview",
      }),
      { "row-badge": "SECRET", "row-preview": "••••••••", "row-excerpt": null },
    ],
    [
      "a UUID shows its text under the summary",
      makeEntry("g", {
        contentType: "uuid",
        content: "550e8400-e29b-41d4-a716-446655440000",
        preview: "UUID v4",
        sourceApp: "Terminal",
      }),
      {
        "row-preview": "UUID v4",
        "row-excerpt": "550e8400-e29b-41d4-a716-446655440000",
        "row-source": "from Terminal",
      },
    ],
    [
      "JSON over several lines reads as one",
      makeEntry("o", { contentType: "json", content: '{\n  "a": 1,\n\t"b": 2\n}' }),
      { "row-excerpt": '{ "a": 1, "b": 2 }' },
    ],
    [
      "a text has no excerpt: its preview is the text",
      makeEntry("t", { contentType: "text", content: "hello", preview: "hello" }),
      { "row-excerpt": null },
    ],
  ])("%s", (_label, entry, expected) => {
    const row = renderRow(entry);
    for (const [testId, text] of Object.entries(expected)) {
      const el = within(row).queryByTestId(testId);
      if (text === null) expect(el).toBeNull();
      else expect(el).toHaveTextContent(text);
    }
    expect(row.textContent).not.toContain("hunter2");
  });

  it("the compact density draws one line: badge, the text itself, age", () => {
    render(
      <ClipboardItem
        entry={makeEntry("g", { contentType: "uuid", content: "550e-x", preview: "UUID v4" })}
        selected={false}
        density="compact"
        now={Date.now()}
        onSelect={() => {}}
        onActivate={() => {}}
      />,
    );
    const row = screen.getByTestId("history-row");
    expect(within(row).getByTestId("row-preview")).toHaveTextContent("550e-x");
    expect(row.textContent).toBe(`UUID550e-x${within(row).getByTestId("row-age").textContent}`);
  });

  it("a secret row shows the shield animation behind its icon", () => {
    const row = renderRow(makeEntry("s", { contentType: "secret", isSecret: true }));
    expect(row.querySelector('[data-animation="secret-shield"]')).not.toBeNull();
  });
});

describe("HistoryList", () => {
  const many = Array.from({ length: 1000 }, (_, i) => makeEntry(`e${i}`, { preview: `row ${i}` }));

  it.each([
    [0, 500, 1000, [0, Math.ceil(500 / ROW_HEIGHT) + 3]],
    [ROW_HEIGHT * 100, 500, 1000, [97, Math.ceil((ROW_HEIGHT * 100 + 500) / ROW_HEIGHT) + 3]],
    [0, 500, 3, [0, 3]],
    [0, 500, 0, [0, 0]],
  ])("visibleRange(%i, %i, %i) is %j", (top, viewport, count, expected) => {
    expect(visibleRange(top, viewport, count)).toEqual(expected);
  });

  it("puts only the rows in view into the document, and follows the scroll", () => {
    render(
      <HistoryList
        rows={many}
        selectedId={null}
        now={NOW}
        emptyText=""
        onSelect={noop}
        onActivate={noop}
      />,
    );
    const list = screen.getByTestId("history-list");
    expect(list).toHaveAttribute("data-count", "1000");
    const shown = () => screen.getAllByTestId("history-row").map((r) => r.dataset.entryId);
    expect(shown().length).toBeLessThan(20);
    expect(shown()[0]).toBe("e0");
    list.scrollTop = ROW_HEIGHT * 500;
    fireEvent.scroll(list);
    expect(shown()).toContain("e500");
    expect(shown()).not.toContain("e0");
  });

  it("scrolls the selected row into view", () => {
    function Harness() {
      const [selected, setSelected] = useState<string | null>(null);
      return (
        <>
          <button onClick={() => setSelected("e700")}>jump</button>
          <HistoryList
            rows={many}
            selectedId={selected}
            now={NOW}
            emptyText=""
            onSelect={noop}
            onActivate={noop}
          />
        </>
      );
    }
    render(<Harness />);
    fireEvent.click(screen.getByText("jump"));
    const row = screen.getAllByTestId("history-row").find((r) => r.dataset.entryId === "e700");
    expect(row).toHaveAttribute("aria-selected", "true");
    expect(within(screen.getByTestId("history-list")).queryByText("row 0")).toBeNull();
  });

  it("draws a list that a search made shorter at once, whatever the old scroll position", () => {
    const props = { selectedId: null, now: NOW, emptyText: "", onSelect: noop, onActivate: noop };
    const { rerender } = render(<HistoryList rows={many} {...props} />);
    const list = screen.getByTestId("history-list");
    list.scrollTop = ROW_HEIGHT * 500;
    fireEvent.scroll(list);
    rerender(<HistoryList rows={many.slice(0, 3)} {...props} />);
    expect(screen.getAllByTestId("history-row").map((r) => r.dataset.entryId)).toEqual([
      "e0",
      "e1",
      "e2",
    ]);
  });

  it("leaves the scroll position alone when new entries shift the selected row", () => {
    const props = { now: NOW, emptyText: "", onSelect: noop, onActivate: noop };
    const { rerender } = render(<HistoryList rows={many} selectedId="e700" {...props} />);
    const list = screen.getByTestId("history-list");
    expect(list.scrollTop).toBeGreaterThan(0);
    list.scrollTop = 0;
    fireEvent.scroll(list);
    rerender(
      <HistoryList rows={[makeEntry("new"), ...many.slice(0, 999)]} selectedId="e700" {...props} />,
    );
    expect(list.scrollTop).toBe(0);
    expect(screen.getAllByTestId("history-row")[0].dataset.entryId).toBe("new");
  });

  it("numbers only the first nine rows", () => {
    render(
      <HistoryList
        rows={many.slice(0, 12)}
        selectedId={null}
        now={NOW}
        emptyText=""
        onSelect={noop}
        onActivate={noop}
      />,
    );
    expect(screen.getAllByTestId("row-index").map((e) => e.textContent)).toEqual([
      "1",
      "2",
      "3",
      "4",
      "5",
      "6",
      "7",
      "8",
      "9",
    ]);
  });

  it("selects on click and activates on double click", async () => {
    const onSelect = vi.fn();
    const onActivate = vi.fn();
    render(
      <HistoryList
        rows={many.slice(0, 2)}
        selectedId={null}
        now={NOW}
        emptyText=""
        onSelect={onSelect}
        onActivate={onActivate}
      />,
    );
    await userEvent.dblClick(screen.getAllByTestId("history-row")[1]);
    expect(onSelect).toHaveBeenCalledWith("e1");
    expect(onActivate).toHaveBeenCalledWith(many[1]);
  });
});

describe("PreviewPane detail strips", () => {
  const routines = {
    copy: vi.fn(async () => {}),
    copyEntry: vi.fn(async () => {}),
    transform: vi.fn(async () => {}),
  };
  const renderPane = (entry: ClipboardEntry) => {
    fakeNative();
    render(
      <PreviewPane
        entry={entry}
        routines={routines}
        deleteEntry={noop}
        toggleFavorite={noop}
        togglePin={noop}
      />,
    );
  };

  it.each<[string, ClipboardEntry, string, string]>([
    [
      "a valid JWT",
      makeEntry("j", { contentType: "jwt", metadata: { isExpired: false, expiresAt: null } }),
      "strip-jwt",
      "Valid Token",
    ],
    [
      "an expired JWT with its expiry",
      makeEntry("j", {
        contentType: "jwt",
        metadata: { isExpired: true, expiresAt: "2020-01-01T00:00:00+00:00" },
      }),
      "strip-jwt",
      "Token ExpiredExpires: ",
    ],
    [
      "a timestamp",
      makeEntry("t", {
        contentType: "timestamp",
        metadata: { relative: "1 day ago", human: "November 14, 2023 at 10:13 PM" },
      }),
      "strip-time",
      "1 day agoNovember 14, 2023 at 10:13 PM",
    ],
    [
      "a colour",
      makeEntry("c", {
        contentType: "color",
        metadata: {
          hex: "#ef4444",
          rgb: { r: 239, g: 68, b: 68, a: 255 },
          hsl: { h: 0, s: 84, l: 60 },
          tailwind: "red-500",
        },
      }),
      "strip-color",
      "HEX: #ef4444RGB: rgb(239, 68, 68)HSL: hsl(0, 84%, 60%)Tailwind: red-500",
    ],
  ])("%s", (_label, entry, testId, text) => {
    renderPane(entry);
    expect(screen.getByTestId(testId).textContent).toContain(text);
  });

  it("shows invalid JSON of type json unchanged", () => {
    renderPane(makeEntry("j", { contentType: "json", content: "{'a': 1}" }));
    expect(screen.getByTestId("preview-content").textContent).toBe("{'a': 1}");
  });

  it("pin, favourite and delete act on the entry", async () => {
    const calls: string[] = [];
    fakeNative();
    render(
      <PreviewPane
        entry={makeEntry("e", { isPinned: true, isFavorite: true })}
        routines={routines}
        deleteEntry={(id) => calls.push(`delete ${id}`)}
        toggleFavorite={(id) => calls.push(`favorite ${id}`)}
        togglePin={(id) => calls.push(`pin ${id}`)}
      />,
    );
    expect(screen.getByTestId("preview-pin")).toHaveAttribute("aria-pressed", "true");
    await userEvent.click(screen.getByTestId("preview-pin"));
    await userEvent.click(screen.getByTestId("preview-favorite"));
    await userEvent.click(screen.getByTestId("preview-delete"));
    expect(calls).toEqual(["pin e", "favorite e", "delete e"]);
  });
});

describe("SmartActions", () => {
  it("shows nothing when only Copy applies", () => {
    render(<SmartActions content="just words" contentType="text" />);
    expect(screen.queryByTestId("smart-actions")).toBeNull();
  });

  it("leaves Copy, and Open of a web address, to the preview's own buttons", () => {
    const { unmount } = render(<SmartActions content="https://example.com" contentType="url" />);
    expect(screen.queryByTestId("smart-actions")).toBeNull();
    unmount();
    render(<SmartActions content="  +1 555 123 4567  " contentType="text" />);
    expect(screen.queryByTestId("smart-copy")).toBeNull();
    expect(screen.getByTestId("smart-call")).toBeInTheDocument();
  });

  it("falls back to the web view when the opener fails", async () => {
    fakeNative({
      "shell:opener.open": () => {
        throw new Error("not available");
      },
    });
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    render(<SmartActions content="jane@example.com" contentType="text" />);
    await userEvent.click(screen.getByTestId("smart-email"));
    await flushPromises();
    expect(open).toHaveBeenCalledWith("mailto:jane@example.com", "_blank", "noopener,noreferrer");
  });

  it("a click does not reach what lies beneath", async () => {
    fakeNative({ "shell:opener.open": () => null });
    const beneath = vi.fn();
    render(
      <div onClick={beneath}>
        <SmartActions content="https://example.com" contentType="text" />
      </div>,
    );
    await userEvent.click(screen.getByTestId("smart-open"));
    expect(beneath).not.toHaveBeenCalled();
  });
});

describe("ErrorBoundary", () => {
  it("catches a drawing failure; Try Again draws again, Reload App reloads", async () => {
    let broken = true;
    function Fragile() {
      if (broken) throw new Error("boom");
      return <p>fine</p>;
    }
    const reload = vi.fn();
    const err = console.error;
    console.error = () => {};
    try {
      render(
        <ErrorBoundary onReload={reload}>
          <Fragile />
        </ErrorBoundary>,
      );
    } finally {
      console.error = err;
    }
    const alert = screen.getByTestId("error-boundary");
    expect(alert).toHaveTextContent("Something went wrong");
    expect(alert).toHaveTextContent("An unexpected error occurred. Please try again.");
    await userEvent.click(screen.getByText("Reload App"));
    expect(reload).toHaveBeenCalledTimes(1);
    broken = false;
    await userEvent.click(screen.getByText("Try Again"));
    expect(screen.getByText("fine")).toBeInTheDocument();
  });
});
