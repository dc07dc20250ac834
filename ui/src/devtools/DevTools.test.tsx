import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { DevTools, SHOWN_RESULT_CHARS } from "./DevTools";
import { fakeNative, flushPromises } from "../test/fakeNative";

function setup(content: string) {
  const native = fakeNative();
  const onResult = vi.fn();
  const view = render(<DevTools content={content} onResult={onResult} />);
  const select = (next: string) => view.rerender(<DevTools content={next} onResult={onResult} />);
  return { native, onResult, select };
}

async function click(testId: string) {
  await act(async () => {
    fireEvent.click(screen.getByTestId(testId));
    await flushPromises();
  });
}

const tabs = () => screen.queryAllByRole("tab").map((t) => t.textContent);
const grid = () =>
  Array.from(screen.getByTestId("devtools-grid").children, (b) => b.textContent ?? "");

// The first render loads the whole tool library, which a busy machine stretches.
describe("DevTools", { timeout: 30_000 }, () => {
  it("shows every category, the JSON tools first, and searches names and descriptions", () => {
    setup("");
    expect(tabs()).toHaveLength(13);
    expect(screen.getByTestId("devtools-search")).toHaveAttribute("placeholder", "Search tools...");
    expect(grid()[0]).toBe("PrettifyFormat JSON with indentation");
    fireEvent.change(screen.getByTestId("devtools-search"), { target: { value: "base64" } });
    expect(tabs()).toEqual(["Encoding"]);
    // The current category stays "json", which the search left out: the grid is empty.
    expect(grid()).toEqual([]);
    fireEvent.click(screen.getByTestId("devtools-tab-encoding"));
    expect(grid()).toHaveLength(4);
    fireEvent.change(screen.getByTestId("devtools-search"), { target: { value: "zzz" } });
    expect(tabs()).toEqual([]);
    expect(grid()).toEqual([]);
  });

  it("runs a tool on the content, shows the result and copies it", async () => {
    const t = setup('{"a":[1,2]}');
    await click("devtools-tool-json-prettify");
    const pretty = '{\n  "a": [\n    1,\n    2\n  ]\n}';
    expect(screen.getByTestId("devtools-result-heading")).toHaveTextContent("Result");
    expect(screen.getByTestId("devtools-result-text").textContent).toBe(pretty);
    expect(t.onResult).toHaveBeenCalledWith(pretty);
    await click("devtools-result-copy");
    expect(t.native.clipboard?.text).toBe(pretty);
    expect(screen.getByTestId("devtools-result-copy")).toHaveTextContent("Copied");
  });

  it("shows a failing tool's message under Error, also on empty content", async () => {
    const t = setup("");
    await click("devtools-tool-json-prettify");
    expect(screen.getByTestId("devtools-result-heading")).toHaveTextContent("Error");
    expect(screen.getByTestId("devtools-result-error")).toHaveTextContent("Invalid JSON");
    expect(screen.queryByTestId("devtools-result-copy")).toBeNull();
    expect(t.onResult).not.toHaveBeenCalled();
  });

  it("an error belongs to the entry and the tab it was run on", async () => {
    const t = setup("not json");
    await click("devtools-tool-json-prettify");
    expect(screen.getByTestId("devtools-result-error")).toHaveTextContent("Invalid JSON");
    t.select('{"a":1}');
    expect(screen.queryByTestId("devtools-result-error")).toBeNull();
    t.select("not json");
    await click("devtools-tool-json-prettify");
    fireEvent.click(screen.getByTestId("devtools-tab-encoding"));
    expect(screen.queryByTestId("devtools-result-error")).toBeNull();
  });

  it("waits for a digest", async () => {
    setup("abc");
    fireEvent.click(screen.getByTestId("devtools-tab-hash"));
    await click("devtools-tool-hash-sha1");
    await vi.waitFor(() =>
      expect(screen.getByTestId("devtools-result-text").textContent).toBe(
        "a9993e364706816aba3e25717850c26c9cd0d89d",
      ),
    );
  });

  it("chains tools: a result used as input feeds the next tool until another entry is chosen", async () => {
    const t = setup('{"b":{"c":1}}');
    await click("devtools-tool-json-prettify");
    await click("devtools-result-use");
    expect(screen.queryByTestId("devtools-result")).toBeNull();
    expect(screen.getByTestId("devtools-input")).toHaveTextContent("Input: result of Prettify");
    // Extract Keys reads the prettified text; its result is the input's keys.
    await click("devtools-tool-json-keys");
    expect(screen.getByTestId("devtools-result-text").textContent).toBe("b\nb.c");
    await click("devtools-result-use");
    await click("devtools-tool-json-prettify");
    expect(screen.getByTestId("devtools-result-error")).toHaveTextContent("Invalid JSON");
    // Back to the selected entry, by the button or by choosing another entry.
    await click("devtools-input-reset");
    expect(screen.queryByTestId("devtools-input")).toBeNull();
    await click("devtools-tool-json-minify");
    expect(screen.getByTestId("devtools-result-text").textContent).toBe('{"b":{"c":1}}');
    await click("devtools-result-use");
    t.select("[1]");
    expect(screen.queryByTestId("devtools-input")).toBeNull();
    await click("devtools-tool-json-minify");
    expect(screen.getByTestId("devtools-result-text").textContent).toBe("[1]");
    expect(t.onResult).toHaveBeenLastCalledWith("[1]");
  });

  it("shows the head of a long result and copies all of it", async () => {
    const long = "x".repeat(SHOWN_RESULT_CHARS + 5);
    const t = setup(long);
    fireEvent.click(screen.getByTestId("devtools-tab-string"));
    await click("devtools-tool-trim-lines");
    expect(screen.getByTestId("devtools-result-text").textContent).toBe(long.slice(0, -5));
    expect(screen.getByTestId("devtools-result-cut")).toHaveTextContent(
      "Showing the first 100,000 of 100,005 characters; Copy takes them all.",
    );
    expect(t.onResult).toHaveBeenCalledWith(long);
    await click("devtools-result-copy");
    expect(t.native.clipboard?.text).toBe(long);
  });
});
