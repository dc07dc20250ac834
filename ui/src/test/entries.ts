import type { ClipboardEntry } from "../stores/history";

const BASE = new Date("2024-05-01T12:00:00Z").getTime();

/** A captured entry; createdAt is `minutesAgo` before a fixed moment. */
export function makeEntry(
  id: string,
  overrides: Partial<ClipboardEntry> & { minutesAgo?: number } = {},
): ClipboardEntry {
  const { minutesAgo = 0, ...rest } = overrides;
  const createdAt = new Date(BASE - minutesAgo * 60_000);
  return {
    id,
    content: `content ${id}`,
    contentType: "text",
    preview: `preview ${id}`,
    metadata: undefined,
    isSecret: false,
    isPinned: false,
    isFavorite: false,
    createdAt,
    accessedAt: createdAt,
    accessCount: 1,
    ...rest,
  };
}
