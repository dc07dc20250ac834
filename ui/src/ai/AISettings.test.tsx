import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { AISettings } from "./AISettings";
import { defaultSettings, type AppSettings } from "../stores/settings";

function renderPage({
  available = true,
  checking = false,
  initial = {} as Partial<AppSettings>,
} = {}) {
  const onCheck = vi.fn();
  const current: { settings: AppSettings } = { settings: { ...defaultSettings, ...initial } };
  function Host() {
    const [settings, setSettings] = useState<AppSettings>(current.settings);
    current.settings = settings;
    return (
      <AISettings
        settings={settings}
        updateSetting={(key, value) => setSettings((s) => ({ ...s, [key]: value }))}
        aiAvailable={available}
        isCheckingOllama={checking}
        onCheckOllama={onCheck}
      />
    );
  }
  render(<Host />);
  return { onCheck, settings: () => current.settings };
}

const sw = (testId: string) => screen.getByTestId(testId);

describe("AISettings", () => {
  it("turning AI off disables Auto-Summarize without changing its value", () => {
    const page = renderPage({ initial: { aiAutoSummarize: true } });
    expect(sw("setting-ai-auto-summarize-switch")).toBeEnabled();
    fireEvent.click(sw("setting-ai-enabled-switch"));
    expect(page.settings().aiEnabled).toBe(false);
    expect(sw("setting-ai-auto-summarize-switch")).toBeDisabled();
    expect(sw("setting-ai-auto-summarize-switch")).toHaveAttribute("aria-checked", "true");
    fireEvent.click(sw("setting-ai-auto-summarize-switch"));
    expect(page.settings().aiAutoSummarize).toBe(true);
  });

  it("with the model unavailable both switches are disabled and the install line follows the typed model", () => {
    const page = renderPage({ available: false });
    expect(screen.getByTestId("ai-status-title")).toHaveTextContent("Ollama Not Running");
    expect(sw("setting-ai-enabled-switch")).toBeDisabled();
    expect(sw("setting-ai-auto-summarize-switch")).toBeDisabled();
    fireEvent.change(screen.getByTestId("setting-ollama-model-input"), {
      target: { value: "qwen2:0.5b" },
    });
    expect(page.settings().ollamaModel).toBe("qwen2:0.5b");
    expect(screen.getByTestId("ai-install-line").textContent).toBe(
      "brew install ollama && ollama pull qwen2:0.5b && ollama serve",
    );
  });

  it("connected, it names the model and the address without its first 'http://'", () => {
    renderPage({ initial: { ollamaUrl: "http://localhost:11434/http://x" } });
    expect(screen.getByTestId("ai-status-title")).toHaveTextContent("Ollama Connected");
    expect(screen.getByTestId("ai-status-model")).toHaveTextContent("llama3.2:1b");
    expect(screen.getByTestId("ai-status-url").textContent).toBe("localhost:11434/http://x");
  });

  it("each keystroke in the address field writes through; the placeholder is the default address", () => {
    const page = renderPage();
    const input = screen.getByTestId("setting-ollama-url-input");
    expect(input).toHaveAttribute("placeholder", defaultSettings.ollamaUrl);
    fireEvent.change(input, { target: { value: "" } });
    expect(page.settings().ollamaUrl).toBe("");
    fireEvent.change(input, { target: { value: "h" } });
    expect(page.settings().ollamaUrl).toBe("h");
  });

  it.each([
    [false, 1],
    [true, 0],
  ])("the refresh button (checking: %s) runs the check %i time(s)", (checking, calls) => {
    const page = renderPage({ checking });
    fireEvent.click(screen.getByTestId("ai-status-refresh"));
    expect(page.onCheck).toHaveBeenCalledTimes(calls);
    const button = screen.getByTestId("ai-status-refresh");
    expect(button).toHaveProperty("disabled", checking);
    expect(button.firstElementChild!.getAttribute("class")!.includes("animate-spin")).toBe(
      checking,
    );
  });
});
