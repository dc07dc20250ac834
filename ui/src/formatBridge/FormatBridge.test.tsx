import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { FormatBridge } from "./FormatBridge";
import { DETECT_IN_PAGE_MAX } from "./useDetectedFormat";
import { fakeNative, flushPromises } from "../test/fakeNative";

async function click(testId: string) {
  await act(async () => {
    fireEvent.click(screen.getByTestId(testId));
    await flushPromises();
  });
}

describe("FormatBridge", () => {
  it("disables the detected format and converts JSON to YAML", async () => {
    const native = fakeNative();
    const onResult = vi.fn();
    render(<FormatBridge content='[{"a":1,"b":2}]' onResult={onResult} />);
    expect(screen.getByTestId("format-detected")).toHaveTextContent("Detected: JSON");
    expect(screen.getByTestId("format-target-json")).toBeDisabled();
    await click("format-target-yaml");
    expect(screen.getByTestId("format-result-heading")).toHaveTextContent("Converted to YAML");
    expect(screen.getByTestId("format-result-text").textContent).toBe("- a: 1\n  b: 2");
    expect(onResult).toHaveBeenCalledWith("- a: 1\n  b: 2");
    expect(screen.getByTestId("format-target-yaml")).toHaveAttribute("aria-pressed", "true");
    await click("format-result-copy");
    expect(native.clipboard?.text).toBe("- a: 1\n  b: 2");
  });

  it("converts no unrevealed secret's mask: it asks for the secret to be revealed", async () => {
    fakeNative();
    const onResult = vi.fn();
    render(<FormatBridge content="ghp_••••••••" concealed onResult={onResult} />);
    await click("format-target-json");
    expect(screen.getByTestId("format-result-error")).toHaveTextContent("Reveal the secret first");
    expect(screen.queryByTestId("format-result-text")).toBeNull();
    expect(onResult).not.toHaveBeenCalled();
  });

  it.each([
    ["name: value", "YAML", "json", '{\n  "text": "name: value"\n}'],
    ["a,b\n1,2", "CSV", "json", '[\n  {\n    "a": "1",\n    "b": "2"\n  }\n]'],
    ["Just some prose.", null, "json", '{\n  "text": "Just some prose."\n}'],
    ['{"a":1}', "JSON", "csv", "Cannot convert to CSV: Expected array of objects"],
  ])("%j (detected %s) to %s", async (content, detected, target, out) => {
    fakeNative();
    render(<FormatBridge content={content} />);
    if (detected) expect(screen.getByTestId("format-detected")).toHaveTextContent(detected);
    else expect(screen.queryByTestId("format-detected")).toBeNull();
    await click(`format-target-${target}`);
    expect(screen.getByTestId("format-result-text").textContent).toBe(out);
  });

  it("finds the format of a large text apart, offering no conversion until it has", async () => {
    fakeNative();
    const rows = Array.from({ length: 5000 }, (_, i) => `${i},name ${i},${i * 2}`);
    const csv = ["id,name,double", ...rows].join("\n");
    expect(csv.length).toBeGreaterThan(DETECT_IN_PAGE_MAX);
    render(<FormatBridge content={csv} />);
    expect(screen.getByTestId("format-target-yaml")).toBeDisabled();
    await act(() => flushPromises());
    expect(screen.getByTestId("format-detected")).toHaveTextContent("Detected: CSV");
    expect(screen.getByTestId("format-target-csv")).toBeDisabled();
    expect(screen.getByTestId("format-target-yaml")).toBeEnabled();
  });
});
