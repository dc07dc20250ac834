import { Bot, Check, CircleAlert, CircleX, Globe, RefreshCw, Sparkles, Zap } from "lucide-react";
import { KEY_PLATFORM } from "../lib/keyNames";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import { defaultSettings, type AppSettings } from "../stores/settings";
import { SettingRow } from "../lib/controls/SettingRow";
import { Switch } from "../lib/controls/Switch";
import type { ModelServer } from "./useModelServer";

export interface AISettingsProps {
  settings: AppSettings;
  updateSetting: <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => void;
  aiAvailable: boolean;
  isCheckingOllama: boolean;
  onCheckOllama: () => void;
  /** What the core uses and what the server says of it; absent, the typed values show. */
  modelServer?: ModelServer;
}

/** How to get the model server and the model on this platform. */
export function installLine(model: string, platform = KEY_PLATFORM): string {
  return platform === "mac"
    ? `brew install ollama && ollama pull ${model} && ollama serve`
    : `curl -fsSL https://ollama.com/install.sh | sh && ollama pull ${model}`;
}

const CAPABILITIES = [
  "Smart content summarization",
  "Natural language search",
  "Intelligent transformation suggestions",
  "100% local and private",
];

/** The "AI" page of the settings window: the model server's state and the four AI members. */
export function AISettings({
  settings,
  updateSetting,
  aiAvailable,
  isCheckingOllama,
  onCheckOllama,
  modelServer,
}: AISettingsProps) {
  const used = modelServer?.status ?? modelServer?.inUse;
  const model = used?.model ?? settings.ollamaModel;
  const address = used?.baseUrl ?? settings.ollamaUrl;
  const installed = modelServer?.status?.modelInstalled;
  const enabled = settings.aiEnabled;
  return (
    <div data-testid="settings-page-ai" className="space-y-4">
      <h3 className="text-base font-semibold">AI Features</h3>

      <div
        data-testid="ai-status"
        data-available={enabled && aiAvailable ? "true" : "false"}
        className={`relative rounded-xl border-2 p-4 ${
          enabled && aiAvailable
            ? "border-purple-500/50 bg-gradient-to-br from-purple-500/10 to-blue-500/10"
            : "bg-muted"
        }`}
      >
        <button
          type="button"
          title="Check again"
          aria-label="Check again"
          data-testid="ai-status-refresh"
          disabled={isCheckingOllama || !enabled}
          onClick={onCheckOllama}
          className="absolute right-3 top-3 rounded-md border p-1 text-muted-foreground hover:bg-accent disabled:opacity-60"
        >
          <RefreshCw className={`size-3.5 ${isCheckingOllama ? "animate-spin" : ""}`} aria-hidden />
        </button>
        {!enabled ? (
          <>
            <div className="flex items-center gap-2">
              <CircleX className="size-5 text-neutral-400" aria-hidden />
              <span data-testid="ai-status-title" className="font-semibold">
                AI Features Off
              </span>
            </div>
            <p className="mt-2 text-xs text-muted-foreground">
              Nothing is sent to the model server while AI features are off.
            </p>
          </>
        ) : aiAvailable ? (
          <>
            <div className="flex items-center gap-2">
              <AnimatedIcon name="ai-sparkle" className="size-5" />
              <span
                data-testid="ai-status-title"
                className="font-semibold text-purple-600 dark:text-purple-300"
              >
                Ollama Connected
              </span>
            </div>
            <ul className="mt-2 space-y-1 text-xs">
              <li className="flex items-center gap-1.5">
                {installed === false ? (
                  <CircleAlert className="size-3.5 text-amber-500" aria-hidden />
                ) : (
                  <Check className="size-3.5 text-green-500" aria-hidden />
                )}
                <span data-testid="ai-status-model">{model}</span>
              </li>
              <li className="flex items-center gap-1.5">
                <Check className="size-3.5 text-green-500" aria-hidden />
                <span data-testid="ai-status-url">{address.replace("http://", "")}</span>
              </li>
            </ul>
            {installed === false && (
              <p
                data-testid="ai-status-model-missing"
                className="mt-2 flex items-center gap-1.5 text-xs text-amber-700 dark:text-amber-300"
              >
                <CircleAlert className="size-3.5" aria-hidden />
                {`Model not installed: run ollama pull ${model}`}
              </p>
            )}
          </>
        ) : (
          <>
            <div className="flex items-center gap-2">
              <CircleX className="size-5 text-neutral-400" aria-hidden />
              <span data-testid="ai-status-title" className="font-semibold">
                Ollama Not Running
              </span>
            </div>
            <p className="mt-2 text-xs text-muted-foreground">
              To enable AI features, install and run Ollama:
            </p>
            <code
              data-testid="ai-install-line"
              className="mt-1 block rounded bg-background px-2 py-1 font-mono text-[11px] break-all"
            >
              {installLine(settings.ollamaModel)}
            </code>
          </>
        )}
      </div>

      <div>
        <SettingRow
          icon={Globe}
          title="Ollama URL"
          description={
            <>
              URL where Ollama is running
              {modelServer?.remoteHost != null ? (
                <span
                  data-testid="setting-ollama-url-remote"
                  className="block text-amber-700 dark:text-amber-300"
                >
                  {`Clipboard texts would be sent to ${modelServer.remoteHost}, off this computer. `}
                  <button
                    type="button"
                    data-testid="setting-ollama-url-confirm"
                    onClick={() => updateSetting("ollamaRemoteConfirmed", settings.ollamaUrl)}
                    className="underline"
                  >
                    Use it anyway
                  </button>
                </span>
              ) : (
                modelServer?.refusal && (
                  <span
                    data-testid="setting-ollama-url-error"
                    role="alert"
                    className="block text-red-600 dark:text-red-400"
                  >
                    {`Not in use: ${modelServer.refusal}`}
                  </span>
                )
              )}
            </>
          }
          testId="setting-ollama-url"
        >
          <input
            type="text"
            data-testid="setting-ollama-url-input"
            aria-label="Ollama URL"
            value={settings.ollamaUrl}
            placeholder={defaultSettings.ollamaUrl}
            onChange={(e) => updateSetting("ollamaUrl", e.target.value)}
            className="w-[160px] rounded-md border bg-background px-2 py-1 text-xs"
          />
        </SettingRow>
        <SettingRow
          icon={Bot}
          title="Model"
          description="Ollama model to use"
          testId="setting-ollama-model"
        >
          <input
            type="text"
            data-testid="setting-ollama-model-input"
            aria-label="Model"
            value={settings.ollamaModel}
            placeholder="llama3.2:1b"
            onChange={(e) => updateSetting("ollamaModel", e.target.value)}
            className="w-[128px] rounded-md border bg-background px-2 py-1 text-xs"
          />
        </SettingRow>
        <SettingRow
          icon={Sparkles}
          title="Enable AI Features"
          description="Use AI for summarization, search, and suggestions"
          testId="setting-ai-enabled"
        >
          <Switch
            label="Enable AI Features"
            testId="setting-ai-enabled-switch"
            checked={settings.aiEnabled}
            onChange={(v) => updateSetting("aiEnabled", v)}
          />
        </SettingRow>
        <SettingRow
          icon={Zap}
          title="Auto-Summarize"
          description="Automatically summarize long content when copied"
          testId="setting-ai-auto-summarize"
        >
          <Switch
            label="Auto-Summarize"
            testId="setting-ai-auto-summarize-switch"
            checked={settings.aiAutoSummarize}
            disabled={!aiAvailable || !settings.aiEnabled}
            onChange={(v) => updateSetting("aiAutoSummarize", v)}
          />
        </SettingRow>
      </div>

      <div className="rounded-lg bg-muted p-3">
        <h4 className="mb-2 text-xs font-semibold">AI Capabilities</h4>
        <ul className="space-y-1 text-xs">
          {CAPABILITIES.map((c) => (
            <li key={c} className="flex items-center gap-1.5">
              <Check className="size-3.5 text-purple-500" aria-hidden />
              {c}
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
