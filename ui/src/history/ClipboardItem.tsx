import { memo } from "react";
import { Pin, Star } from "lucide-react";
import type { ClipboardEntry } from "../stores/history";
import type { ListDensity } from "../stores/settings";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import { typeStyle } from "./contentTypes";
import { formatAge } from "./age";
import { colorDetails, jwtDetails, urlDetails } from "./details";
import { displayExcerpt, displayPreview } from "../stores/entries";

export const ROW_HEIGHT = 76;
/** Row height with the "Compact Mode" setting on. */
export const COMPACT_ROW_HEIGHT = 60;
/** Row height of the compact list density: one line of text, badge and age beside it. */
export const DENSE_ROW_HEIGHT = 32;

export function rowHeightFor(density: ListDensity, compactMode: boolean): number {
  if (density === "compact") return DENSE_ROW_HEIGHT;
  return compactMode ? COMPACT_ROW_HEIGHT : ROW_HEIGHT;
}

export interface ClipboardItemProps {
  entry: ClipboardEntry;
  selected: boolean;
  /** Tighter spacing for the compact row height. */
  compact?: boolean;
  /** One line a row. */
  density?: ListDensity;
  /** Current time for the age text, in ms; ticks coarsely. */
  now: number;
  onSelect(id: string): void;
  onActivate(entry: ClipboardEntry): void;
}

function RowNotes({ entry }: { entry: ClipboardEntry }) {
  const jwt = jwtDetails(entry);
  const url = urlDetails(entry);
  const color = colorDetails(entry);
  return (
    <>
      {jwt?.isExpired && (
        <span data-testid="row-note-expired" className="text-red-500">
          Expired
        </span>
      )}
      {url?.hasTrackingParams && (
        <span data-testid="row-note-tracking" className="text-yellow-600 dark:text-yellow-400">
          Contains tracking params
        </span>
      )}
      {color && (
        <span data-testid="row-swatch" className="inline-flex items-center gap-1">
          <span
            className="inline-block size-2.5 rounded-sm border"
            style={{ backgroundColor: color.hex }}
          />
          {color.tailwind ?? color.hex}
        </span>
      )}
    </>
  );
}

function Badge({ entry }: { entry: ClipboardEntry }) {
  const style = entry.isSecret ? typeStyle("secret") : typeStyle(entry.contentType);
  return (
    <span
      data-testid="row-badge"
      className={`shrink-0 rounded px-1.5 py-px text-[10px] font-semibold ${style.badge}`}
    >
      {entry.isSecret ? "SECRET" : style.label}
    </span>
  );
}

function Marks({ entry }: { entry: ClipboardEntry }) {
  return (
    <>
      {entry.isPinned && (
        <Pin
          data-testid="row-pinned"
          className="size-3 shrink-0 text-muted-foreground"
          aria-label="Pinned"
        />
      )}
      {entry.isFavorite && (
        <Star
          data-testid="row-favorite"
          className="size-3 shrink-0 fill-yellow-400 text-yellow-400"
          aria-label="Favorite"
        />
      )}
    </>
  );
}

function Age({ entry, now }: { entry: ClipboardEntry; now: number }) {
  return (
    <span data-testid="row-age" className="ml-auto shrink-0 text-[10px] text-muted-foreground">
      {formatAge(entry.createdAt, new Date(now))}
    </span>
  );
}

// Memoised on its props: adding an entry or moving the selection re-renders only
// the rows whose own entry or selection changed. The row's number lives outside.
export const ClipboardItem = memo(function ClipboardItem({
  entry,
  selected,
  compact = false,
  density = "comfortable",
  now,
  onSelect,
  onActivate,
}: ClipboardItemProps) {
  const style = entry.isSecret ? typeStyle("secret") : typeStyle(entry.contentType);
  const { Icon } = style;
  const excerpt = displayExcerpt(entry);
  const rowProps = {
    role: "option",
    "aria-selected": selected,
    "data-testid": "history-row",
    "data-entry-id": entry.id,
    "data-content-type": entry.contentType,
    "data-selected": selected ? "true" : undefined,
    onClick: () => onSelect(entry.id),
    onDoubleClick: () => onActivate(entry),
  };
  const shade = selected ? "bg-accent" : "hover:bg-accent/50";
  if (density === "compact") {
    // The text itself on one line: the excerpt of a summarised type, else its preview.
    return (
      <div
        {...rowProps}
        title={entry.isSecret ? undefined : (excerpt ?? undefined)}
        className={`flex h-full cursor-default select-none items-center gap-2 border-b pl-4 pr-3 ${shade}`}
      >
        <Badge entry={entry} />
        <span data-testid="row-preview" className="min-w-0 flex-1 truncate font-mono text-xs">
          {excerpt ?? displayPreview(entry)}
        </span>
        <Marks entry={entry} />
        <Age entry={entry} now={now} />
      </div>
    );
  }
  return (
    <div
      {...rowProps}
      className={`flex h-full cursor-default select-none gap-2.5 border-b px-3 ${compact ? "py-1" : "py-2"} ${shade}`}
    >
      <div
        className={`relative mt-0.5 flex size-8 shrink-0 items-center justify-center rounded-lg ${style.iconBox}`}
      >
        {entry.isSecret && <AnimatedIcon name="secret-shield" />}
        <Icon className="relative size-4" aria-hidden />
      </div>
      <div className={`flex min-w-0 flex-1 flex-col ${compact ? "" : "gap-0.5"}`}>
        <div className="flex min-w-0 items-center gap-1.5">
          <Badge entry={entry} />
          <Marks entry={entry} />
          {/* With an excerpt the third line is full: the source joins the badge. */}
          {excerpt !== null && entry.sourceApp && (
            <span data-testid="row-source" className="truncate text-[10px] text-muted-foreground">
              from {entry.sourceApp}
            </span>
          )}
          <Age entry={entry} now={now} />
        </div>
        <div data-testid="row-preview" className="truncate font-mono text-xs">
          {displayPreview(entry)}
        </div>
        <div className="flex min-w-0 items-center gap-2 truncate text-[10px] text-muted-foreground">
          {excerpt === null && entry.sourceApp && (
            <span data-testid="row-source" className="truncate">
              from {entry.sourceApp}
            </span>
          )}
          <RowNotes entry={entry} />
          {excerpt !== null && (
            <span data-testid="row-excerpt" className="min-w-0 truncate font-mono">
              {excerpt}
            </span>
          )}
        </div>
      </div>
    </div>
  );
});
