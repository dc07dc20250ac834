// Workspaces as plain data: named, coloured collections of saved texts, kept in
// local storage. Each operation returns a new list; the panel wires them up.
import { keptText, type KeptText } from "../stores/entries";
import type { StringStorage } from "../stores/settings";
import {
  heldLists,
  loadList,
  storedDate,
  storedRecord,
  saveList,
  type LoadedList,
} from "../stores/stored";

export interface WorkspaceItem extends KeptText {
  id: string;
  addedAt: Date;
}

export interface Workspace {
  id: string;
  name: string;
  icon: string;
  color: string;
  /** Newest first. */
  entries: WorkspaceItem[];
  createdAt: Date;
  lastUsed: Date;
}

export const WORKSPACES_STORAGE_KEY = "quillory-workspaces";

export const WORKSPACE_ICONS = ["folder", "briefcase", "code", "palette", "book"] as const;

export const WORKSPACE_COLORS = [
  "#6366f1",
  "#8b5cf6",
  "#ec4899",
  "#f43f5e",
  "#ef4444",
  "#f97316",
  "#eab308",
  "#22c55e",
  "#14b8a6",
  "#06b6d4",
  "#3b82f6",
] as const;

// ---------------------------------------------------------------------------
// Storage

function storedItem(value: unknown): WorkspaceItem | null {
  const r = storedRecord(value);
  if (!r || typeof r.id !== "string" || typeof r.content !== "string") return null;
  const secret = storedRecord(storedRecord(r.metadata)?.secret);
  const kept = keptText(r.content, {
    isSecret: r.isSecret === true,
    secretType: typeof secret?.type === "string" ? secret.type : undefined,
    maskedContent: typeof secret?.maskedContent === "string" ? secret.maskedContent : undefined,
  });
  return { ...kept, id: r.id, addedAt: storedDate(r.addedAt) ?? new Date(0) };
}

function storedWorkspace(value: unknown): Workspace | null {
  const r = storedRecord(value);
  if (!r || typeof r.id !== "string" || typeof r.name !== "string" || !r.name.trim()) return null;
  const createdAt = storedDate(r.createdAt) ?? new Date(0);
  return {
    id: r.id,
    name: r.name,
    icon: typeof r.icon === "string" ? r.icon : WORKSPACE_ICONS[0],
    color:
      typeof r.color === "string" && /^#[0-9a-f]{6}$/.test(r.color) ? r.color : WORKSPACE_COLORS[0],
    entries: Array.isArray(r.entries) ? r.entries.flatMap((e) => storedItem(e) ?? []) : [],
    createdAt,
    lastUsed: storedDate(r.lastUsed) ?? createdAt,
  };
}

/**
 * The stored workspaces. Nothing stored gives none, and so does text that is not
 * a list, which is first kept aside (and reported); a workspace or item that
 * lacks what it must have is dropped alone, and a member that is merely out of
 * shape takes its default.
 */
export const loadWorkspaceStore = (storage: StringStorage): LoadedList<Workspace> =>
  loadList(storage, WORKSPACES_STORAGE_KEY, "workspaces", (list) =>
    (list ?? []).flatMap((v) => storedWorkspace(v) ?? []),
  );

export const loadWorkspaces = (storage: StringStorage): Workspace[] =>
  loadWorkspaceStore(storage).list;

/** Writes the list: null when written, else the message to show. */
export const saveWorkspaces = (storage: StringStorage, workspaces: readonly Workspace[]) =>
  saveList(storage, WORKSPACES_STORAGE_KEY, "Workspace", workspaces);

/** The workspaces the panel holds, for the page's life. */
export const heldWorkspaces = heldLists(loadWorkspaceStore);

// ---------------------------------------------------------------------------
// Operations

export interface NewWorkspace {
  name: string;
  icon: string;
  color: string;
}

/** Appends a workspace named by the trimmed name; null when nothing is left of the name. */
export function createWorkspace(
  workspaces: readonly Workspace[],
  form: NewWorkspace,
  id: string,
  now: Date,
): Workspace[] | null {
  const name = form.name.trim();
  if (!name) return null;
  return [
    ...workspaces,
    { id, name, icon: form.icon, color: form.color, entries: [], createdAt: now, lastUsed: now },
  ];
}

/** Renames to the trimmed text; an empty text keeps the old name. */
export function renameWorkspace(
  workspaces: readonly Workspace[],
  id: string,
  text: string,
): Workspace[] {
  const name = text.trim();
  if (!name) return [...workspaces];
  return workspaces.map((w) => (w.id === id ? { ...w, name } : w));
}

export function deleteWorkspace(workspaces: readonly Workspace[], id: string): Workspace[] {
  return workspaces.filter((w) => w.id !== id);
}

/** Puts a text first in a workspace (the same text may be there already) and marks it used. */
export function addToWorkspace(
  workspaces: readonly Workspace[],
  workspaceId: string,
  text: KeptText,
  id: string,
  now: Date,
): Workspace[] {
  return workspaces.map((w) =>
    w.id === workspaceId
      ? { ...w, entries: [{ ...text, id, addedAt: now }, ...w.entries], lastUsed: now }
      : w,
  );
}

export function removeFromWorkspace(
  workspaces: readonly Workspace[],
  workspaceId: string,
  itemId: string,
): Workspace[] {
  return workspaces.map((w) =>
    w.id === workspaceId ? { ...w, entries: w.entries.filter((e) => e.id !== itemId) } : w,
  );
}
