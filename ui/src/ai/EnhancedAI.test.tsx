import { afterEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { EnhancedAI, COPIED_MS } from "./EnhancedAI";
import { deferred, fakeNative, flushPromises, type Handler } from "../test/fakeNative";

async function renderPanel(
  content: string,
  process: Handler = (a) => `answer: ${a.prompt}`,
  available = true,
  concealed = false,
) {
  const native = fakeNative({ ai_check_available: () => available, ai_process: process });
  const onResult = vi.fn();
  const view = render(
    <EnhancedAI
      content={concealed ? "••••••••" : content}
      rawContent={content}
      concealed={concealed}
      onResult={onResult}
    />,
  );
  await act(() => flushPromises());
  return { native, onResult, view };
}

async function click(testId: string) {
  await act(async () => {
    fireEvent.click(screen.getByTestId(testId));
    await flushPromises();
  });
}

const outcome = () => [
  screen.getByTestId("ai-outcome-label").textContent,
  screen.getByTestId("ai-outcome-text").textContent,
];

afterEach(() => {
  vi.useRealTimers();
});

describe("EnhancedAI", () => {
  it("on a secret not revealed it shows the mask, keeps the actions off and sends nothing", async () => {
    const { native } = await renderPanel("ghp_realtokenvalue", undefined, true, true);
    expect(screen.getByTestId("ai-input")).toHaveTextContent("••••••••");
    expect(document.body.textContent).not.toContain("ghp_realtokenvalue");
    expect(screen.getByTestId("ai-secret-reason")).toHaveTextContent(
      "Secrets are not sent to the model",
    );
    expect(screen.getByTestId("ai-action-improve")).toBeDisabled();
    await click("ai-action-improve");
    await click("ai-tab-translate");
    expect(screen.getByTestId("ai-lang-ja")).toBeDisabled();
    expect(native.names()).not.toContain("ai_process");
  });

  it.each([
    [
      "Improve Writing",
      "transform",
      "ai-action-improve",
      "No content to process. Copy something first.",
    ],
    ["a translation", "translate", "ai-lang-ja", "No content to translate. Copy something first."],
  ])(
    "with whitespace-only content, %s shows the hint and sends nothing",
    async (_l, tab, button, message) => {
      const { native } = await renderPanel("  \n\t ");
      await click(`ai-tab-${tab}`);
      await click(button);
      expect(outcome()).toEqual(["Error", message]);
      expect(native.names()).not.toContain("ai_process");
    },
  );

  it("runs an action on the content and shows the answer under 'Result'", async () => {
    const { native, onResult } = await renderPanel("teh text");
    expect(screen.getByTestId("ai-input")).toHaveTextContent("Input:teh text");
    await click("ai-action-improve");
    expect(native.callsOf("ai_process")).toEqual([
      {
        prompt:
          "Improve the following text to be clearer, more professional, and better written. Keep the same meaning and tone. Only return the improved text, no explanations:\n\nteh text",
      },
    ]);
    expect(outcome()[0]).toBe("Result");
    expect(outcome()[1]).toMatch(/^answer: Improve the following/);
    expect(onResult).toHaveBeenCalledWith(outcome()[1]);
    expect(screen.queryByTestId("ai-input")).toBeNull();
  });

  it("translates to Japanese with the language's name in the prompt", async () => {
    const { native } = await renderPanel("Good morning");
    await click("ai-tab-translate");
    await click("ai-lang-ja");
    expect(native.callsOf("ai_process")).toEqual([
      {
        prompt:
          "Translate the following text to Japanese. Only return the translation, no explanations:\n\nGood morning",
      },
    ]);
  });

  it("shows the loader instead of the buttons while a request runs; the tabs stay usable", async () => {
    const gate = deferred<string>();
    await renderPanel("Hola", () => gate.promise);
    await click("ai-tab-translate");
    await click("ai-lang-de");
    expect(screen.getByTestId("ai-processing")).toHaveTextContent("Processing with AI...");
    expect(screen.queryByTestId("ai-lang-de")).toBeNull();
    await click("ai-tab-transform");
    expect(screen.queryByTestId("ai-action-improve")).toBeNull();
    await act(async () => {
      gate.resolve("Hallo");
      await flushPromises();
    });
    expect(outcome()).toEqual(["Result", "Hallo"]);
  });

  it("a failed call shows 'Failed to process with AI' under 'Error', and the next request clears it", async () => {
    let fail = true;
    await renderPanel("some text", () => {
      if (fail) throw new Error("connection refused");
      return "fine";
    });
    await click("ai-action-improve");
    expect(outcome()).toEqual(["Error", "Failed to process with AI"]);
    expect(screen.queryByTestId("ai-copy")).toBeNull();
    fail = false;
    await click("ai-action-simplify");
    expect(outcome()).toEqual(["Result", "fine"]);
  });

  it("'Copy' writes the result and reads 'Copied' for two seconds", async () => {
    const { native } = await renderPanel("x", () => "the answer");
    await click("ai-action-improve");
    vi.useFakeTimers();
    await click("ai-copy");
    expect(native.clipboard?.text).toBe("the answer");
    expect(screen.getByTestId("ai-copy")).toHaveTextContent("Copied");
    act(() => vi.advanceTimersByTime(COPIED_MS - 1));
    expect(screen.getByTestId("ai-copy")).toHaveTextContent("Copied");
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByTestId("ai-copy")).toHaveTextContent(/^Copy$/);
  });

  it("a failed clipboard write leaves 'Copy' as it was", async () => {
    const { native } = await renderPanel("x", () => "the answer");
    await click("ai-action-improve");
    native.handlers["shell:clipboard.writeText"] = () => {
      throw new Error("not available");
    };
    await click("ai-copy");
    expect(screen.getByTestId("ai-copy")).toHaveTextContent(/^Copy$/);
  });

  it("shows the unavailable view while the model does not answer", async () => {
    await renderPanel("x", undefined, false);
    expect(screen.getByTestId("ai-panel")).toHaveAttribute("data-available", "false");
    expect(screen.getByTestId("ai-unavailable")).toHaveTextContent(
      "AI Not AvailableConfigure your AI settings to enabletranslation, grammar fixes, and more.Go to Settings → AI to add your API key",
    );
    expect(screen.getByText("Powered by AI")).toBeInTheDocument();
  });
});
