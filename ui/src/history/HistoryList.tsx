import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ClipboardEntry } from "../stores/history";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import type { ListDensity } from "../stores/settings";
import { ClipboardItem, ROW_HEIGHT, rowHeightFor } from "./ClipboardItem";

// Rows drawn beyond the visible ones, so that scrolling shows no gap.
const OVERSCAN = 3;
// Until the list has been measured (and in a DOM without layout), assume the window's height.
const FALLBACK_VIEWPORT = 500;

export interface HistoryListProps {
  rows: readonly ClipboardEntry[];
  selectedId: string | null;
  now: number;
  emptyText: string;
  /** Shorter rows (the "Compact Mode" setting). */
  compact?: boolean;
  /** One line a row ("compact") or the summary with its text ("comfortable"). */
  density?: ListDensity;
  onSelect(id: string): void;
  onActivate(entry: ClipboardEntry): void;
}

/** The visible rows of a scroll position: [first, last) with the overscan. */
export function visibleRange(
  scrollTop: number,
  viewport: number,
  count: number,
  rowHeight = ROW_HEIGHT,
): [number, number] {
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - OVERSCAN);
  const last = Math.min(count, Math.ceil((scrollTop + viewport) / rowHeight) + OVERSCAN);
  return [first, Math.max(first, last)];
}

/**
 * A row's texts use fonts the empty window does not (the monospace preview, the
 * small bold badge), and finding them costs the first row's layout tens of
 * milliseconds. A hidden sample, drawn once the window has painted, pays that
 * before the first copy.
 */
function RowFontSample() {
  return (
    <div aria-hidden className="invisible absolute" data-testid="row-font-sample">
      <span className="text-[10px] font-semibold">A</span>
      <span className="font-mono text-xs">a</span>
      <span className="text-[10px]">a</span>
    </div>
  );
}

/** True from the frame after the first paint to the frame after that, then never again. */
function useRowFontSampling(): boolean {
  const [phase, setPhase] = useState<"waiting" | "sampling" | "done">("waiting");
  useEffect(() => {
    if (phase === "done") return;
    // Two frames: the first paint goes out without the sample, the sample's layout with the next.
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => setPhase(phase === "waiting" ? "sampling" : "done"));
    });
    return () => cancelAnimationFrame(frame);
  }, [phase]);
  return phase === "sampling";
}

/**
 * The history rows, windowed: only the rows in view (and a few around them) are
 * in the document, which keeps a 1000-entry history as cheap as a short one.
 */
export function HistoryList({
  rows,
  selectedId,
  now,
  emptyText,
  compact = false,
  density = "comfortable",
  onSelect,
  onActivate,
}: HistoryListProps) {
  const rowHeight = rowHeightFor(density, compact);
  const scroller = useRef<HTMLDivElement>(null);
  const sampling = useRowFontSampling();
  const [scrollTop, setScrollTop] = useState(0);
  const [viewport, setViewport] = useState(FALLBACK_VIEWPORT);

  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const measure = () => setViewport(el.clientHeight || FALLBACK_VIEWPORT);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // Bring the selected row into view when the selection moves (the keys), but
  // not when new entries merely shift its position while the user looks elsewhere.
  const latestRows = useRef(rows);
  latestRows.current = rows;
  useLayoutEffect(() => {
    const el = scroller.current;
    const index =
      selectedId === null ? -1 : latestRows.current.findIndex((e) => e.id === selectedId);
    if (!el || index < 0) return;
    const top = index * rowHeight;
    const height = el.clientHeight || viewport;
    let next = el.scrollTop;
    if (top < next) next = top;
    else if (top + rowHeight > next + height) next = top + rowHeight - height;
    if (next !== el.scrollTop) {
      el.scrollTop = next;
      setScrollTop(next);
    }
  }, [selectedId, viewport, rowHeight]);

  // A list that got shorter (a search) has its scroll position clamped by the
  // browser; draw from the clamped position at once, not after the scroll event.
  const top = Math.min(scrollTop, Math.max(0, rows.length * rowHeight - viewport));
  const [first, last] = visibleRange(top, viewport, rows.length, rowHeight);
  const items = [];
  for (let i = first; i < last; i++) {
    const entry = rows[i];
    items.push(
      <div
        key={entry.id}
        className="absolute inset-x-0"
        style={{ top: i * rowHeight, height: rowHeight }}
      >
        {i < 9 && (
          <span
            data-testid="row-index"
            className="pointer-events-none absolute left-0.5 top-0.5 z-10 text-[9px] leading-none text-muted-foreground"
          >
            {i + 1}
          </span>
        )}
        <ClipboardItem
          entry={entry}
          selected={entry.id === selectedId}
          compact={compact}
          density={density}
          now={now}
          onSelect={onSelect}
          onActivate={onActivate}
        />
      </div>,
    );
  }

  return (
    <div
      ref={scroller}
      role="listbox"
      aria-label="Clipboard history"
      data-testid="history-list"
      data-count={rows.length}
      className="relative isolate min-h-0 flex-1 overflow-y-auto"
      onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
    >
      {sampling && <RowFontSample />}
      {rows.length === 0 ? (
        <div
          data-testid="history-empty"
          className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center"
        >
          <AnimatedIcon name="empty-clipboard" className="size-10 text-muted-foreground" />
          <p className="text-sm text-muted-foreground">{emptyText}</p>
        </div>
      ) : (
        <div style={{ height: rows.length * rowHeight }} className="relative">
          {items}
        </div>
      )}
    </div>
  );
}
