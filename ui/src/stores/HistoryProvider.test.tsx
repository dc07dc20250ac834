import { describe, expect, it } from "vitest";
import { act, render, renderHook } from "@testing-library/react";
import { HistoryProvider, useHistory } from "./HistoryProvider";
import { makeEntry } from "../test/entries";

describe("HistoryProvider", () => {
  it("derives the filtered list and the selected entry after each change", () => {
    const { result } = renderHook(() => useHistory(), { wrapper: HistoryProvider });
    act(() => {
      result.current.addEntry(makeEntry("a", { contentType: "json", minutesAgo: 2 }));
      result.current.addEntry(makeEntry("b", { minutesAgo: 1 }));
      result.current.selectEntry("a");
    });
    expect(result.current.filteredEntries.map((e) => e.id)).toEqual(["b", "a"]);
    expect(result.current.selectedEntry?.id).toBe("a");
    act(() => result.current.setFilter("json"));
    expect(result.current.filteredEntries.map((e) => e.id)).toEqual(["a"]);
    act(() => result.current.deleteEntry("a"));
    expect(result.current.selectedEntry).toBeNull();
    expect(result.current.state.selectedId).toBeNull();
  });

  it("toggles pin and favourite flags, twice in a row too, and ignores unknown ids", () => {
    const { result } = renderHook(() => useHistory(), { wrapper: HistoryProvider });
    act(() => result.current.addEntry(makeEntry("a")));
    const before = result.current.state;
    act(() => result.current.toggleFavorite("nope"));
    expect(result.current.state).toBe(before);
    act(() => result.current.togglePin("a"));
    expect(result.current.state.entries[0].isPinned).toBe(true);
    act(() => result.current.togglePin("a"));
    expect(result.current.state.entries[0].isPinned).toBe(false);
    act(() => result.current.toggleFavorite("a"));
    expect(result.current.state.entries[0].isFavorite).toBe(true);
  });

  it("refuses use outside the provider", () => {
    function Reader() {
      useHistory();
      return null;
    }
    const err = console.error;
    console.error = () => {};
    try {
      expect(() => render(<Reader />)).toThrow("useHistory must be used within a HistoryProvider");
    } finally {
      console.error = err;
    }
  });
});
