// What the preview draws of a text: at most its first 256 KB, since laying out
// megabytes in one element holds the window for seconds; Copy still takes it all.

/** The preview draws at most this many characters (UTF-16 code units). */
export const PREVIEW_MAX_CHARS = 256 * 1024;

/** A size in characters as people read it: "900 bytes", "256 KB", "2.5 MB", "50 MB". */
export function formatSize(chars: number): string {
  const unit = (value: number, name: string) => `${Number(value.toFixed(1))} ${name}`;
  if (chars < 1024) return `${chars} bytes`;
  if (chars < 1024 * 1024) return `${Math.round(chars / 1024)} KB`;
  return unit(chars / (1024 * 1024), "MB");
}

export interface PreviewText {
  text: string;
  /** Said under the text when it was cut; null when all of it is drawn. */
  note: string | null;
}

/** The first PREVIEW_MAX_CHARS of `text`, never half a surrogate pair, with the note saying so. */
export function previewText(text: string): PreviewText {
  if (text.length <= PREVIEW_MAX_CHARS) return { text, note: null };
  let end = PREVIEW_MAX_CHARS;
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end--;
  return {
    text: text.slice(0, end),
    note: `Showing the first ${formatSize(PREVIEW_MAX_CHARS)} of ${formatSize(text.length)}; Copy takes all of it`,
  };
}

/** The preview lays its text out in blocks of about this many characters. */
export const PREVIEW_CHUNK_CHARS = 8 * 1024;

/**
 * The text in blocks of at most PREVIEW_CHUNK_CHARS, each ending after a line
 * break where one is near. The pane draws each block with `content-visibility:
 * auto`, so only the blocks in view are laid out: 256 KB in one element takes
 * the engine a third of a second, in blocks a few milliseconds.
 */
export function previewChunks(text: string): string[] {
  const chunks: string[] = [];
  let from = 0;
  while (text.length - from > PREVIEW_CHUNK_CHARS) {
    let end = text.lastIndexOf("\n", from + PREVIEW_CHUNK_CHARS - 1) + 1;
    if (end <= from + PREVIEW_CHUNK_CHARS / 2) {
      end = from + PREVIEW_CHUNK_CHARS;
      const last = text.charCodeAt(end - 1);
      if (last >= 0xd800 && last <= 0xdbff) end--;
    }
    chunks.push(text.slice(from, end));
    from = end;
  }
  chunks.push(text.slice(from));
  return chunks;
}
