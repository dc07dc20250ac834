import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { AISettings } from "./AISettings";
import type { ModelServer } from "./useModelServer";
import { defaultSettings, type AppSettings } from "../stores/settings";

function renderPage({
  available = true,
  checking = false,
  initial = {} as Partial<AppSettings>,
  modelServer = undefined as ModelServer | undefined,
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
        modelServer={modelServer}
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

  it("with the model unavailable Auto-Summarize is disabled, AI can still be turned off, and the Linux install line follows the typed model", () => {
    const page = renderPage({ available: false });
    expect(screen.getByTestId("ai-status-title")).toHaveTextContent("Ollama Not Running");
    expect(sw("setting-ai-enabled-switch")).toBeEnabled();
    expect(sw("setting-ai-auto-summarize-switch")).toBeDisabled();
    fireEvent.change(screen.getByTestId("setting-ollama-model-input"), {
      target: { value: "qwen2:0.5b" },
    });
    expect(page.settings().ollamaModel).toBe("qwen2:0.5b");
    expect(screen.getByTestId("ai-install-line").textContent).toBe(
      "curl -fsSL https://ollama.com/install.sh | sh && ollama pull qwen2:0.5b",
    );
  });

  it("with AI off the card says so and the check is off", () => {
    renderPage({ initial: { aiEnabled: false } });
    expect(screen.getByTestId("ai-status-title")).toHaveTextContent("AI Features Off");
    expect(sw("ai-status-refresh")).toBeDisabled();
  });

  const server = (over: Partial<ModelServer>): ModelServer => ({
    inUse: null,
    refusal: "",
    remoteHost: null,
    status: null,
    checkStatus: async () => {},
    ...over,
  });

  it("names what the core uses, not what was typed, and says when the model is missing", () => {
    renderPage({
      initial: { ollamaUrl: "http://192.0.2.7:11434", ollamaModel: "typed" },
      modelServer: server({
        refusal: "Remote model server not confirmed: 192.0.2.7",
        remoteHost: "192.0.2.7",
        status: {
          baseUrl: "http://127.0.0.1:11434",
          model: "llama3.2:1b",
          available: true,
          modelInstalled: false,
        },
      }),
    });
    expect(screen.getByTestId("ai-status-model")).toHaveTextContent("llama3.2:1b");
    expect(screen.getByTestId("ai-status-url")).toHaveTextContent("127.0.0.1:11434");
    expect(screen.getByTestId("ai-status-model-missing")).toHaveTextContent(
      "Model not installed: run ollama pull llama3.2:1b",
    );
    expect(screen.getByTestId("setting-ollama-url-remote")).toHaveTextContent(
      "Clipboard texts would be sent to 192.0.2.7, off this computer.",
    );
  });

  it("'Use it anyway' records the consent for the typed address", () => {
    const page = renderPage({
      initial: { ollamaUrl: "http://192.0.2.7:11434" },
      modelServer: server({
        refusal: "Remote model server not confirmed: 192.0.2.7",
        remoteHost: "192.0.2.7",
      }),
    });
    fireEvent.click(sw("setting-ollama-url-confirm"));
    expect(page.settings().ollamaRemoteConfirmed).toBe("http://192.0.2.7:11434");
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
