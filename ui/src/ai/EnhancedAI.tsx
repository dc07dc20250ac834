import { useEffect, useRef, useState } from "react";
import {
  BookOpen,
  Check,
  ChevronRight,
  CircleAlert,
  CodeXml,
  Copy,
  FileText,
  Languages,
  Lightbulb,
  LoaderCircle,
  MessageSquare,
  Sparkles,
  WandSparkles,
  type LucideIcon,
} from "lucide-react";
import { clipboard } from "../lib/native";
import { AI_TURNED_OFF, useAI } from "./useAI";

export const SECRET_NOT_SENT = "Secrets are not sent to the model";
import {
  actionPrompt,
  actionsOf,
  categories,
  languages,
  NO_CONTENT_TO_PROCESS,
  NO_CONTENT_TO_TRANSLATE,
  PROCESS_FAILED,
  TRANSLATE_FAILED,
  translationPrompt,
  type AICategory,
  type AIIconName,
} from "./aiActions";

export const COPIED_MS = 2000;

export const AI_ICONS: Record<AIIconName, LucideIcon> = {
  wand: WandSparkles,
  languages: Languages,
  bulb: Lightbulb,
  speech: MessageSquare,
  document: FileText,
  book: BookOpen,
  code: CodeXml,
};

export interface EnhancedAIProps {
  /** The selected entry's content as the panel shows it (a secret masked), or "". */
  content: string;
  /** The content itself, which the prompts carry to the model; never shown. */
  rawContent: string;
  /** A secret the user has not revealed: the actions are off and nothing is sent. */
  concealed?: boolean;
  onResult?: (result: string) => void;
}

function messageOf(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return typeof reason === "string" ? reason : "";
}

function PanelHeader({ subtitle }: { subtitle: string }) {
  return (
    <div className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3">
      <div className="flex size-8 items-center justify-center rounded-lg bg-gradient-to-br from-purple-500 to-violet-600">
        <Sparkles className="size-4 text-white" aria-hidden />
      </div>
      <div>
        <h3 className="text-sm font-semibold">AI Assistant</h3>
        <p className="text-xs text-muted-foreground">{subtitle}</p>
      </div>
    </div>
  );
}

/** The drawer's AI tab: writing and analysis actions and translation for the selected entry. */
/** The input strip shows three lines at most: this many characters fill them. */
const INPUT_SHOWN_CHARS = 1000;

export function EnhancedAI({ content, rawContent, concealed = false, onResult }: EnhancedAIProps) {
  const ai = useAI();
  const [category, setCategory] = useState<AICategory>("transform");
  const [result, setResult] = useState("");
  const [error, setError] = useState("");
  const [processing, setProcessing] = useState(false);
  const [copied, setCopied] = useState(false);
  const [translating, setTranslating] = useState<string | null>(null);
  const copiedTimer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(copiedTimer.current), []);

  async function run(
    prompt: string,
    emptyMessage: string,
    fallback: string,
    languageCode: string | null,
  ) {
    if (concealed) return;
    if (rawContent.trim() === "") {
      setError(emptyMessage);
      return;
    }
    setProcessing(true);
    setTranslating(languageCode);
    setError("");
    setResult("");
    try {
      const answer = await ai.processWithAI(prompt);
      setResult(answer);
      onResult?.(answer);
    } catch (e) {
      setError(messageOf(e) || fallback);
    } finally {
      setProcessing(false);
      setTranslating(null);
    }
  }

  async function copyResult() {
    if (!result) return;
    try {
      await clipboard.writeText(result);
    } catch {
      return;
    }
    setCopied(true);
    window.clearTimeout(copiedTimer.current);
    copiedTimer.current = window.setTimeout(() => setCopied(false), COPIED_MS);
  }

  if (!ai.isEnabled) {
    return (
      <div data-testid="ai-panel" data-available="false" className="flex h-full flex-col">
        <PanelHeader subtitle="Powered by AI" />
        <div
          data-testid="ai-turned-off"
          className="flex flex-1 flex-col items-center justify-center gap-3 p-6 text-center"
        >
          <CircleAlert className="size-12 text-muted-foreground" aria-hidden />
          <h4 className="font-semibold">AI Features Off</h4>
          <p className="text-sm text-muted-foreground">{AI_TURNED_OFF}</p>
        </div>
      </div>
    );
  }

  if (!ai.isAvailable) {
    return (
      <div data-testid="ai-panel" data-available="false" className="flex h-full flex-col">
        <PanelHeader subtitle="Powered by AI" />
        <div
          data-testid="ai-unavailable"
          className="flex flex-1 flex-col items-center justify-center gap-3 p-6 text-center"
        >
          <CircleAlert className="size-12 text-muted-foreground" aria-hidden />
          <h4 className="font-semibold">AI Not Available</h4>
          <p className="text-sm text-muted-foreground">
            Configure your AI settings to enable
            <br />
            translation, grammar fixes, and more.
          </p>
          <p className="text-xs text-muted-foreground">Go to Settings → AI to add your API key</p>
        </div>
      </div>
    );
  }

  const showOutcome = (result !== "" || error !== "") && !processing;

  return (
    <div data-testid="ai-panel" data-available="true" className="flex h-full flex-col">
      <PanelHeader subtitle="Translate, improve, analyze your content" />
      <div role="tablist" className="flex shrink-0 border-b">
        {categories.map((c) => {
          const Icon = AI_ICONS[c.icon];
          const active = c.id === category;
          return (
            <button
              key={c.id}
              type="button"
              role="tab"
              aria-selected={active}
              data-testid={`ai-tab-${c.id}`}
              onClick={() => setCategory(c.id)}
              className={`flex flex-1 items-center justify-center gap-1.5 border-b-2 px-2 py-2 text-xs font-medium ${
                active
                  ? "border-primary text-primary"
                  : "border-transparent text-muted-foreground hover:text-foreground"
              }`}
            >
              <Icon className="size-3.5" aria-hidden />
              {c.label}
            </button>
          );
        })}
      </div>

      <div className="min-h-0 flex-1 space-y-3 overflow-y-auto p-3">
        {concealed && (
          <p
            data-testid="ai-secret-reason"
            className="rounded-lg border border-red-500/30 bg-red-500/10 px-3 py-2 text-xs text-red-700 dark:text-red-300"
          >
            {`${SECRET_NOT_SENT}. Reveal it in the preview to use AI on it.`}
          </p>
        )}
        {processing ? (
          <div
            data-testid="ai-processing"
            className="flex flex-col items-center gap-2 py-8 text-sm text-muted-foreground"
          >
            <LoaderCircle className="size-6 animate-spin" aria-hidden />
            Processing with AI...
          </div>
        ) : category === "translate" ? (
          <div className="grid grid-cols-2 gap-2">
            {languages.map((lang) => (
              <button
                key={lang.code}
                type="button"
                data-testid={`ai-lang-${lang.code}`}
                disabled={processing || concealed}
                onClick={() =>
                  void run(
                    translationPrompt(lang, rawContent),
                    NO_CONTENT_TO_TRANSLATE,
                    TRANSLATE_FAILED,
                    lang.code,
                  )
                }
                className={`flex items-center gap-2 rounded-lg border px-3 py-2 text-sm hover:bg-accent disabled:opacity-50 ${
                  translating === lang.code ? "border-primary" : ""
                }`}
              >
                <Languages className="size-4 text-muted-foreground" aria-hidden />
                {lang.name}
              </button>
            ))}
          </div>
        ) : (
          <div className="space-y-1.5">
            {actionsOf(category).map((action) => {
              const Icon = AI_ICONS[action.icon];
              return (
                <button
                  key={action.id}
                  type="button"
                  data-testid={`ai-action-${action.id}`}
                  disabled={processing || concealed}
                  onClick={() =>
                    void run(
                      actionPrompt(action, rawContent),
                      NO_CONTENT_TO_PROCESS,
                      PROCESS_FAILED,
                      null,
                    )
                  }
                  className="flex w-full items-center gap-3 rounded-lg border px-3 py-2 text-left hover:bg-accent disabled:opacity-50"
                >
                  <span className="flex size-8 shrink-0 items-center justify-center rounded-md bg-muted">
                    <Icon className="size-4" aria-hidden />
                  </span>
                  <span className="min-w-0 flex-1">
                    <span className="block text-sm font-medium">{action.name}</span>
                    <span className="block text-xs text-muted-foreground">
                      {action.description}
                    </span>
                  </span>
                  <ChevronRight className="size-4 text-muted-foreground" aria-hidden />
                </button>
              );
            })}
          </div>
        )}

        {!processing && result === "" && error === "" && content !== "" && (
          <div data-testid="ai-input" className="rounded-lg bg-muted p-2">
            <div className="text-[11px] font-medium text-muted-foreground">Input:</div>
            {/* Three lines show; laying out the rest of a large entry would hold the window. */}
            <div className="line-clamp-3 font-mono text-xs break-all">
              {content.slice(0, INPUT_SHOWN_CHARS)}
            </div>
          </div>
        )}
      </div>

      {showOutcome && (
        <div
          data-testid={error ? "ai-error" : "ai-result"}
          className="shrink-0 space-y-1.5 border-t p-3"
        >
          <div className="flex items-center">
            <span data-testid="ai-outcome-label" className="text-xs font-semibold">
              {error ? "Error" : "Result"}
            </span>
            {!error && (
              <button
                type="button"
                data-testid="ai-copy"
                onClick={() => void copyResult()}
                className="ml-auto flex items-center gap-1 rounded-md px-2 py-0.5 text-xs hover:bg-accent"
              >
                {copied ? (
                  <Check className="size-3.5 text-green-500" aria-hidden />
                ) : (
                  <Copy className="size-3.5" aria-hidden />
                )}
                {copied ? "Copied" : "Copy"}
              </button>
            )}
          </div>
          <div
            data-testid="ai-outcome-text"
            className={`max-h-[160px] overflow-y-auto rounded-lg p-2 text-sm break-words whitespace-pre-wrap ${
              error
                ? "bg-destructive/10 text-destructive dark:text-destructive-foreground"
                : "bg-muted"
            }`}
          >
            {error || result}
          </div>
        </div>
      )}
    </div>
  );
}
