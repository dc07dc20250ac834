import {
  memo,
  useEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type ReactNode,
} from "react";
import {
  AlertTriangle,
  Check,
  CheckCircle2,
  Clock,
  Copy,
  ExternalLink,
  Eye,
  EyeOff,
  Link2Off,
  Pin,
  Star,
  Trash2,
} from "lucide-react";
import type { ClipboardEntry } from "../stores/history";
import { commands } from "../lib/native";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import { typeStyle } from "./contentTypes";
import { colorDetails, jwtDetails, timestampDetails, urlDetails } from "./details";
import { reindentForDisplay } from "./jsonIndent";
import { previewChunks, previewText } from "./previewText";
import { displayContent } from "../stores/entries";
import { SmartActions } from "./SmartActions";
import { openExternal } from "../lib/openExternal";
import { useAI, type AIClient } from "../ai";
import type { Routines } from "./routines";

export const COPIED_BUTTON_MS = 2000;
const SUMMARY_MIN_LENGTH = 50;

export interface PreviewPaneProps {
  entry: ClipboardEntry | null;
  routines: Pick<Routines, "copy" | "copyEntry" | "transform">;
  deleteEntry(id: string): void;
  toggleFavorite(id: string): void;
  togglePin(id: string): void;
  /** Told when the user reveals or hides the shown secret. */
  onRevealChange?(id: string, revealed: boolean): void;
}

/** The selected entry in full, with its actions. */
export const PreviewPane = memo(function PreviewPane(props: PreviewPaneProps) {
  const ai = useAI();
  return (
    <section
      data-testid="preview-pane"
      aria-label="Preview"
      className="flex min-w-0 flex-1 flex-col"
    >
      {props.entry ? (
        <PreviewBody {...props} entry={props.entry} ai={ai} />
      ) : (
        <div className="flex flex-1 items-center justify-center">
          <p data-testid="preview-empty" className="text-sm text-muted-foreground">
            Select an item to preview
          </p>
        </div>
      )}
    </section>
  );
});

/**
 * The text the pane shows: a secret masked until revealed; JSON re-indented when
 * it parses and is small and shallow enough.
 */
export function displayedContent(entry: ClipboardEntry, revealed: boolean): string {
  const text = displayContent(entry, revealed);
  return entry.contentType === "json" ? (reindentForDisplay(text) ?? text) : text;
}

/**
 * A block of the preview's text is laid out only once it comes into view; until
 * then it takes the height its lines would (the engine keeps the real one after).
 */
function chunkStyle(chunk: string): CSSProperties {
  let lines = 1;
  for (let at = chunk.indexOf("\n"); at >= 0; at = chunk.indexOf("\n", at + 1)) lines++;
  const height = Math.max(lines, Math.ceil(chunk.length / 60)) * 16;
  return { contentVisibility: "auto", containIntrinsicSize: `auto ${height}px` };
}

function IconButton({
  label,
  testId,
  onClick,
  className = "",
  pressed,
  children,
}: {
  label: string;
  testId: string;
  onClick(): void;
  className?: string;
  pressed?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={pressed}
      data-testid={testId}
      onClick={onClick}
      className={`flex size-7 items-center justify-center rounded-md hover:bg-accent ${className}`}
    >
      {children}
    </button>
  );
}

function ActionButton({
  testId,
  onClick,
  disabled,
  children,
}: {
  testId: string;
  onClick(): void;
  disabled?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      data-testid={testId}
      disabled={disabled}
      onClick={onClick}
      className="flex items-center gap-1.5 rounded-md border px-2.5 py-1 text-xs font-medium hover:bg-accent disabled:opacity-50"
    >
      {children}
    </button>
  );
}

function DetailStrips({ entry }: { entry: ClipboardEntry }) {
  const jwt = jwtDetails(entry);
  const url = urlDetails(entry);
  const time = timestampDetails(entry);
  const color = colorDetails(entry);
  return (
    <>
      {jwt && (
        <div data-testid="strip-jwt" className="flex items-center gap-2 border-b px-3 py-2 text-xs">
          {jwt.isExpired ? (
            <>
              <AlertTriangle className="size-4 text-red-500" aria-hidden />
              <span className="font-medium text-red-600 dark:text-red-400">Token Expired</span>
            </>
          ) : (
            <>
              <CheckCircle2 className="size-4 text-green-500" aria-hidden />
              <span className="font-medium text-green-600 dark:text-green-400">Valid Token</span>
            </>
          )}
          {jwt.expiresAt && (
            <span className="ml-auto text-muted-foreground">
              Expires: {new Date(jwt.expiresAt).toLocaleString()}
            </span>
          )}
        </div>
      )}
      {url?.hasTrackingParams && (
        <div
          data-testid="strip-tracking"
          className="flex items-center gap-2 border-b bg-yellow-500/10 px-3 py-2 text-xs text-yellow-700 dark:text-yellow-300"
        >
          <AlertTriangle className="size-4" aria-hidden />
          Contains tracking parameters
        </div>
      )}
      {time && (
        <div
          data-testid="strip-time"
          className="flex items-center gap-2 border-b px-3 py-2 text-xs"
        >
          <Clock className="size-4 text-cyan-500" aria-hidden />
          <strong>{time.relative}</strong>
          <span className="ml-auto text-muted-foreground">{time.human}</span>
        </div>
      )}
      {color && (
        <div data-testid="strip-color" className="flex items-center gap-3 border-b px-3 py-2">
          <span
            className="size-12 shrink-0 rounded-md border"
            style={{ backgroundColor: color.hex }}
          />
          <div className="font-mono text-[11px] leading-relaxed">
            <div>HEX: {color.hex}</div>
            <div>
              RGB: rgb({color.rgb.r}, {color.rgb.g}, {color.rgb.b})
            </div>
            <div>
              HSL: hsl({color.hsl.h}, {color.hsl.s}%, {color.hsl.l}%)
            </div>
            {color.tailwind && <div>Tailwind: {color.tailwind}</div>}
          </div>
        </div>
      )}
    </>
  );
}

function PreviewBody({
  entry,
  ai,
  routines,
  deleteEntry,
  toggleFavorite,
  togglePin,
  onRevealChange,
}: PreviewPaneProps & { entry: ClipboardEntry; ai: AIClient }) {
  const [revealed, setRevealed] = useState(false);
  const [copied, setCopied] = useState(false);
  const [summary, setSummary] = useState<string | null>(null);
  const [summarising, setSummarising] = useState(false);
  const copiedTimer = useRef<number | undefined>(undefined);
  // Bumped whenever the entry changes or the pane goes away: a summary asked
  // under an older value belongs to another entry and is dropped.
  const generation = useRef(0);

  // Reveal, summary and the copied mark start afresh for every entry. Resetting
  // here rather than remounting keeps the pane's DOM, which makes moving the
  // selection cheap.
  const [shownId, setShownId] = useState(entry.id);
  if (shownId !== entry.id) {
    setShownId(entry.id);
    setRevealed(false);
    setCopied(false);
    setSummary(null);
    setSummarising(false);
  }
  useEffect(() => {
    generation.current++;
    window.clearTimeout(copiedTimer.current);
  }, [entry.id]);
  useEffect(
    () => () => {
      generation.current++;
      window.clearTimeout(copiedTimer.current);
    },
    [],
  );

  const shown = useMemo(() => {
    const cut = previewText(displayedContent(entry, revealed));
    return { ...cut, chunks: previewChunks(cut.text) };
  }, [entry, revealed]);
  const style = typeStyle(entry.isSecret ? "secret" : entry.contentType);
  const type = entry.contentType;
  const url = urlDetails(entry);
  const canSummarise =
    ai.isAvailable && !entry.isSecret && entry.content.length > SUMMARY_MIN_LENGTH;

  // "Copied!" once the text is on the clipboard: after the leak warning's
  // Paste Anyway for a secret, never after its Cancel or a failed write.
  const copy = () => {
    const asked = generation.current;
    void routines.copyEntry(entry, true, () => {
      if (asked !== generation.current) return;
      setCopied(true);
      window.clearTimeout(copiedTimer.current);
      copiedTimer.current = window.setTimeout(() => setCopied(false), COPIED_BUTTON_MS);
    });
  };

  const transform = (name: string) => void routines.transform(entry.content, name);

  const summarise = async () => {
    if (summarising) return;
    const asked = generation.current;
    setSummarising(true);
    const answer = await ai.summarize(entry.content, entry.contentType);
    if (asked !== generation.current) return;
    if (answer) setSummary(answer);
    setSummarising(false);
  };

  const copyCleanUrl = async () => {
    let clean = "";
    try {
      clean = (await commands.parseUrl(entry.content)).cleanUrl;
    } catch {
      clean = "";
    }
    await routines.copy(clean || entry.content, { isSecret: false });
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-entry-id={entry.id}>
      <div className="flex items-center gap-2 border-b px-3 py-2">
        <span
          data-testid="preview-badge"
          className={`rounded px-1.5 py-px text-[10px] font-semibold ${style.badge}`}
        >
          {entry.isSecret ? "SECRET" : entry.contentType.toUpperCase()}
        </span>
        {entry.isSecret && (
          <IconButton
            label={revealed ? "Hide secret" : "Reveal secret"}
            testId="preview-reveal"
            pressed={revealed}
            onClick={() => {
              setRevealed(!revealed);
              onRevealChange?.(entry.id, !revealed);
            }}
          >
            {revealed ? (
              <EyeOff className="size-4" aria-hidden />
            ) : (
              <Eye className="size-4" aria-hidden />
            )}
          </IconButton>
        )}
        <div className="ml-auto flex items-center gap-0.5">
          <IconButton
            label={entry.isPinned ? "Unpin" : "Pin"}
            testId="preview-pin"
            pressed={entry.isPinned}
            onClick={() => togglePin(entry.id)}
          >
            <Pin className={`size-4 ${entry.isPinned ? "fill-current" : ""}`} aria-hidden />
          </IconButton>
          <IconButton
            label={entry.isFavorite ? "Remove from favorites" : "Add to favorites"}
            testId="preview-favorite"
            pressed={entry.isFavorite}
            onClick={() => toggleFavorite(entry.id)}
          >
            <Star
              className={`size-4 ${entry.isFavorite ? "fill-yellow-400 text-yellow-400" : ""}`}
              aria-hidden
            />
          </IconButton>
          <IconButton
            label="Delete"
            testId="preview-delete"
            className="text-red-500"
            onClick={() => deleteEntry(entry.id)}
          >
            <Trash2 className="size-4" aria-hidden />
          </IconButton>
        </div>
      </div>

      <DetailStrips entry={entry} />

      {(summary ?? entry.summary) && (
        <div
          data-testid="preview-summary"
          className="flex gap-2 border-b bg-purple-500/5 px-3 py-2 text-xs"
        >
          <AnimatedIcon name="ai-sparkle" className="mt-0.5 size-4 shrink-0" />
          <div>
            <div className="font-semibold text-purple-700 dark:text-purple-300">AI Summary</div>
            <p>{summary ?? entry.summary}</p>
          </div>
        </div>
      )}

      <pre
        data-testid="preview-content"
        className="min-h-0 flex-1 overflow-auto whitespace-pre-wrap break-all p-3 font-mono text-xs"
      >
        {shown.chunks.map((chunk, i) => (
          <div key={i} style={chunkStyle(chunk)}>
            {chunk}
          </div>
        ))}
      </pre>
      {shown.note && (
        <p
          data-testid="preview-cut-note"
          className="border-t px-3 py-1 text-[11px] text-muted-foreground"
        >
          {shown.note}
        </p>
      )}

      {!entry.isSecret && <SmartActions content={entry.content} contentType={entry.contentType} />}

      <div data-testid="preview-actions" className="flex flex-wrap gap-1.5 border-t px-3 py-2">
        <ActionButton testId="preview-copy" onClick={copy}>
          {copied ? (
            <Check className="size-3.5 text-green-500" aria-hidden />
          ) : (
            <Copy className="size-3.5" aria-hidden />
          )}
          {copied ? "Copied!" : "Copy"}
        </ActionButton>
        {type === "json" && (
          <>
            <ActionButton testId="preview-format" onClick={() => transform("format_json")}>
              Format
            </ActionButton>
            <ActionButton testId="preview-minify" onClick={() => transform("minify_json")}>
              Minify
            </ActionButton>
            <ActionButton testId="preview-sort-keys" onClick={() => transform("sort_json_keys")}>
              Sort Keys
            </ActionButton>
          </>
        )}
        {type === "base64" && (
          <ActionButton testId="preview-decode" onClick={() => transform("decode_base64")}>
            Decode
          </ActionButton>
        )}
        {type === "text" && (
          <ActionButton testId="preview-encode-base64" onClick={() => transform("encode_base64")}>
            Encode Base64
          </ActionButton>
        )}
        {url && (
          <ActionButton testId="preview-open" onClick={() => void openExternal(entry.content)}>
            <ExternalLink className="size-3.5" aria-hidden />
            Open
          </ActionButton>
        )}
        {url?.hasTrackingParams && (
          <ActionButton testId="preview-copy-clean-url" onClick={() => void copyCleanUrl()}>
            <Link2Off className="size-3.5" aria-hidden />
            Copy Clean URL
          </ActionButton>
        )}
        {canSummarise && (
          <ActionButton
            testId="preview-ai-summarize"
            disabled={summarising || ai.isLoading}
            onClick={() => void summarise()}
          >
            <AnimatedIcon name="ai-sparkle" className="size-3.5" />
            {summarising ? "Thinking..." : "AI Summarize"}
          </ActionButton>
        )}
      </div>
    </div>
  );
}
