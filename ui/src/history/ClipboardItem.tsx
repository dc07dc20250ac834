import { memo } from "react";
import { Pin, Star } from "lucide-react";
import type { ClipboardEntry } from "../stores/history";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import { typeStyle } from "./contentTypes";
import { formatAge } from "./age";
import { colorDetails, jwtDetails, urlDetails } from "./details";
import { displayPreview } from "../stores/entries";

export const ROW_HEIGHT = 76;
/** Row height with the "Compact Mode" setting on. */
export const COMPACT_ROW_HEIGHT = 60;

export interface ClipboardItemProps {
  entry: ClipboardEntry;
  selected: boolean;
  /** Tighter spacing for the compact row height. */
  compact?: boolean;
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

// Memoised on its props: adding an entry or moving the selection re-renders only
// the rows whose own entry or selection changed. The row's number lives outside.
export const ClipboardItem = memo(function ClipboardItem({
  entry,
  selected,
  compact = false,
  now,
  onSelect,
  onActivate,
}: ClipboardItemProps) {
  const style = entry.isSecret ? typeStyle("secret") : typeStyle(entry.contentType);
  const { Icon } = style;
  return (
    <div
      role="option"
      aria-selected={selected}
      data-testid="history-row"
      data-entry-id={entry.id}
      data-content-type={entry.contentType}
      data-selected={selected ? "true" : undefined}
      className={`flex h-full cursor-default select-none gap-2.5 border-b px-3 ${compact ? "py-1" : "py-2"} ${
        selected ? "bg-accent" : "hover:bg-accent/50"
      }`}
      onClick={() => onSelect(entry.id)}
      onDoubleClick={() => onActivate(entry)}
    >
      <div
        className={`relative mt-0.5 flex size-8 shrink-0 items-center justify-center rounded-lg ${style.iconBox}`}
      >
        {entry.isSecret && <AnimatedIcon name="secret-shield" />}
        <Icon className="relative size-4" aria-hidden />
      </div>
      <div className={`flex min-w-0 flex-1 flex-col ${compact ? "" : "gap-0.5"}`}>
        <div className="flex items-center gap-1.5">
          <span
            data-testid="row-badge"
            className={`rounded px-1.5 py-px text-[10px] font-semibold ${style.badge}`}
          >
            {entry.isSecret ? "SECRET" : style.label}
          </span>
          {entry.isPinned && (
            <Pin
              data-testid="row-pinned"
              className="size-3 text-muted-foreground"
              aria-label="Pinned"
            />
          )}
          {entry.isFavorite && (
            <Star
              data-testid="row-favorite"
              className="size-3 fill-yellow-400 text-yellow-400"
              aria-label="Favorite"
            />
          )}
          <span
            data-testid="row-age"
            className="ml-auto shrink-0 text-[10px] text-muted-foreground"
          >
            {formatAge(entry.createdAt, new Date(now))}
          </span>
        </div>
        <div data-testid="row-preview" className="truncate font-mono text-xs">
          {displayPreview(entry)}
        </div>
        <div className="flex min-w-0 items-center gap-2 truncate text-[10px] text-muted-foreground">
          {entry.sourceApp && (
            <span data-testid="row-source" className="truncate">
              from {entry.sourceApp}
            </span>
          )}
          <RowNotes entry={entry} />
        </div>
      </div>
    </div>
  );
});
