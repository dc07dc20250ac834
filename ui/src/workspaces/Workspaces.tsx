import { articleFor, countOf } from "../lib/wording";
import { useEffect, useState } from "react";
import {
  AlertTriangle,
  Book,
  Briefcase,
  Check,
  ChevronRight,
  Code,
  Copy,
  FileText,
  Folder,
  FolderOpen,
  Palette,
  Pencil,
  Plus,
  Trash2,
  X,
  type LucideIcon,
} from "lucide-react";
import { useCopiedMark } from "../lib/controls/useCopiedMark";
import { clipboard } from "../lib/native";
import { Dialog } from "../lib/controls/Dialog";
import { browserStorage, type StringStorage } from "../stores/settings";
import {
  displayPreview,
  readKeptClipboardText,
  secretTypeOf,
  type KeptText,
} from "../stores/entries";
import { LeakPreventionModal, useLeakPrevention } from "../privacy";
import {
  addToWorkspace,
  createWorkspace,
  deleteWorkspace,
  loadWorkspaces,
  removeFromWorkspace,
  renameWorkspace,
  saveWorkspaces,
  WORKSPACE_COLORS,
  WORKSPACE_ICONS,
  type Workspace,
  type WorkspaceItem,
} from "./workspaces";

const ICONS: Record<string, LucideIcon> = {
  folder: Folder,
  briefcase: Briefcase,
  code: Code,
  palette: Palette,
  book: Book,
};

function WorkspaceIcon({ workspace, size = "size-7" }: { workspace: Workspace; size?: string }) {
  const Icon = ICONS[workspace.icon] ?? Folder;
  return (
    <span
      className={`flex ${size} shrink-0 items-center justify-center rounded-md`}
      style={{ backgroundColor: `${workspace.color}20`, color: workspace.color }}
    >
      <Icon className="size-4" aria-hidden />
    </span>
  );
}

/** Asks before a secret is kept, unencrypted, in a workspace. */
function SecretPrompt({
  secretType,
  workspace,
  onConfirm,
  onCancel,
}: {
  secretType: string;
  workspace: string;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  return (
    <Dialog
      onClose={onCancel}
      labelledBy="workspace-secret-title"
      testId="workspace-secret-prompt"
      className="w-[400px] border-red-500"
      role="alertdialog"
      closeButton={false}
      urgent
    >
      <div className="space-y-3 p-4 text-sm">
        <h2 id="workspace-secret-title" className="flex items-center gap-2 font-semibold">
          <AlertTriangle className="size-5 text-red-500" aria-hidden />
          Save a secret?
        </h2>
        <p data-testid="workspace-secret-message">
          The clipboard holds {articleFor(secretType)}{" "}
          <strong className="text-red-500">{secretType}</strong>. Workspaces are stored unencrypted
          on this computer and kept across restarts. Save it to <strong>{workspace}</strong> anyway?
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            data-testid="workspace-secret-cancel"
            className="flex-1 rounded-md border px-3 py-2 hover:bg-accent"
            onClick={onCancel}
          >
            Cancel
          </button>
          <button
            type="button"
            data-testid="workspace-secret-confirm"
            className="flex-1 rounded-md bg-red-600 px-3 py-2 text-white hover:bg-red-700"
            onClick={onConfirm}
          >
            Save Secret
          </button>
        </div>
      </div>
    </Dialog>
  );
}

export interface WorkspacesProps {
  storage?: StringStorage;
  now?: () => Date;
}

/** Named, coloured collections of saved texts, kept apart from the history. */
export function Workspaces({ storage, now = () => new Date() }: WorkspacesProps) {
  const [store] = useState(() => storage ?? browserStorage());
  const [workspaces, setWorkspaces] = useState(() => loadWorkspaces(store));
  // Written when shown (replacing unreadable text) and after every change.
  useEffect(() => saveWorkspaces(store, workspaces), [store, workspaces]);

  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [renaming, setRenaming] = useState<{ id: string; text: string } | null>(null);
  const [form, setForm] = useState<{ name: string; icon: string; color: string } | null>(null);
  const [copiedId, markCopied] = useCopiedMark();
  const [pendingSecret, setPendingSecret] = useState<{
    workspaceId: string;
    text: KeptText;
  } | null>(null);
  const leak = useLeakPrevention();

  const selected = workspaces.find((w) => w.id === selectedId) ?? null;

  const openForm = () =>
    setForm({ name: "", icon: WORKSPACE_ICONS[0], color: WORKSPACE_COLORS[0] });
  const create = () => {
    if (!form) return;
    const id = crypto.randomUUID();
    const next = createWorkspace(workspaces, form, id, now());
    if (!next) return;
    setWorkspaces(next);
    setForm(null);
    setSelectedId(id);
  };
  const applyRename = () => {
    if (!renaming) return;
    setWorkspaces((ws) => renameWorkspace(ws, renaming.id, renaming.text));
    setRenaming(null);
  };

  const keep = (workspaceId: string, text: KeptText) =>
    setWorkspaces((ws) => addToWorkspace(ws, workspaceId, text, crypto.randomUUID(), now()));

  const addCurrent = async (workspaceId: string) => {
    const text = await readKeptClipboardText();
    if (!text) return;
    if (text.isSecret) setPendingSecret({ workspaceId, text });
    else keep(workspaceId, text);
  };

  const copyItem = (item: WorkspaceItem) =>
    leak.checkPaste(item.content, item.isSecret, secretTypeOf(item), async () => {
      try {
        await clipboard.writeText(item.content);
      } catch {
        return;
      }
      markCopied(item.id);
    });

  return (
    <div data-testid="workspaces" className="flex h-full flex-col">
      <div className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3">
        <div className="flex size-8 items-center justify-center rounded-lg bg-gradient-to-br from-orange-500 to-amber-500">
          <FolderOpen className="size-4 text-white" aria-hidden />
        </div>
        <div>
          <h3 className="text-sm font-semibold">Workspaces</h3>
          <p className="text-xs text-muted-foreground">Project-based clipboard collections</p>
        </div>
      </div>

      <div className="flex min-h-0 flex-1">
        <div className="flex w-1/2 min-w-0 flex-col border-r">
          <ul className="min-h-0 flex-1 space-y-1 overflow-y-auto p-2">
            {workspaces.map((w) => (
              <li
                key={w.id}
                data-testid="workspace-row"
                data-selected={w.id === selectedId ? "true" : "false"}
                onClick={() => setSelectedId(w.id)}
                className={`group flex cursor-pointer items-center gap-2 rounded-lg p-1.5 ${
                  w.id === selectedId ? "bg-primary/10 ring-1 ring-primary" : "hover:bg-accent"
                }`}
              >
                <WorkspaceIcon workspace={w} />
                <div className="min-w-0 flex-1">
                  {renaming?.id === w.id ? (
                    <div className="flex items-center gap-1" onClick={(e) => e.stopPropagation()}>
                      <input
                        data-testid="workspace-rename-input"
                        autoFocus
                        value={renaming.text}
                        onChange={(e) => setRenaming({ id: w.id, text: e.target.value })}
                        onKeyDown={(e) => {
                          if (e.key === "Enter") applyRename();
                          if (e.key === "Escape") {
                            e.stopPropagation();
                            setRenaming(null);
                          }
                        }}
                        className="w-full min-w-0 rounded border bg-background px-1 py-0.5 text-xs outline-none focus:ring-1 focus:ring-ring"
                      />
                      <button
                        type="button"
                        data-testid="workspace-rename-apply"
                        aria-label="Apply"
                        onClick={applyRename}
                        className="rounded p-0.5 text-green-600 hover:bg-accent"
                      >
                        <Check className="size-3.5" aria-hidden />
                      </button>
                    </div>
                  ) : (
                    <p data-testid="workspace-name" className="truncate text-sm font-medium">
                      {w.name}
                    </p>
                  )}
                  <p data-testid="workspace-count" className="text-[11px] text-muted-foreground">
                    {countOf(w.entries.length, "item")}
                  </p>
                </div>
                <div className="flex shrink-0 opacity-0 group-hover:opacity-100 focus-within:opacity-100">
                  <button
                    type="button"
                    data-testid="workspace-rename"
                    aria-label="Rename"
                    onClick={(e) => {
                      e.stopPropagation();
                      setRenaming({ id: w.id, text: w.name });
                    }}
                    className="rounded p-1 text-muted-foreground hover:bg-accent"
                  >
                    <Pencil className="size-3.5" aria-hidden />
                  </button>
                  <button
                    type="button"
                    data-testid="workspace-delete"
                    aria-label="Delete"
                    onClick={(e) => {
                      e.stopPropagation();
                      setWorkspaces((ws) => deleteWorkspace(ws, w.id));
                      if (selectedId === w.id) setSelectedId(null);
                    }}
                    className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-red-500"
                  >
                    <Trash2 className="size-3.5" aria-hidden />
                  </button>
                </div>
              </li>
            ))}
            {workspaces.length === 0 && !form && (
              <li
                data-testid="workspaces-empty"
                className="flex flex-col items-center gap-1 py-8 text-xs text-muted-foreground"
              >
                <FolderOpen className="size-7 opacity-50" aria-hidden />
                No workspaces yet
              </li>
            )}
          </ul>

          <div className="shrink-0 border-t p-2">
            {form ? (
              <div data-testid="workspace-form" className="space-y-2">
                <input
                  data-testid="workspace-form-name"
                  autoFocus
                  value={form.name}
                  placeholder="Workspace name..."
                  onChange={(e) => setForm({ ...form, name: e.target.value })}
                  onKeyDown={(e) => {
                    if (e.key === "Enter") create();
                    if (e.key === "Escape") {
                      e.stopPropagation();
                      setForm(null);
                    }
                  }}
                  className="w-full rounded-md border bg-background px-2 py-1 text-sm outline-none focus:ring-2 focus:ring-ring"
                />
                <div className="flex gap-1">
                  {WORKSPACE_ICONS.map((icon) => {
                    const Icon = ICONS[icon];
                    return (
                      <button
                        key={icon}
                        type="button"
                        data-testid={`workspace-form-icon-${icon}`}
                        aria-label={icon}
                        aria-pressed={form.icon === icon}
                        onClick={() => setForm({ ...form, icon })}
                        className={`rounded-md p-1 ${form.icon === icon ? "bg-primary text-primary-foreground" : "hover:bg-accent"}`}
                      >
                        <Icon className="size-3.5" aria-hidden />
                      </button>
                    );
                  })}
                </div>
                <div className="flex flex-wrap gap-1">
                  {WORKSPACE_COLORS.map((color) => (
                    <button
                      key={color}
                      type="button"
                      data-testid="workspace-form-color"
                      aria-label={color}
                      aria-pressed={form.color === color}
                      onClick={() => setForm({ ...form, color })}
                      className={`size-4 rounded-full ${form.color === color ? "scale-125 ring-2 ring-ring ring-offset-1" : ""}`}
                      style={{ backgroundColor: color }}
                    />
                  ))}
                </div>
                <div className="flex gap-1">
                  <button
                    type="button"
                    data-testid="workspace-form-create"
                    onClick={create}
                    className="flex-1 rounded-md bg-primary px-2 py-1 text-xs font-medium text-primary-foreground hover:opacity-90"
                  >
                    Create
                  </button>
                  <button
                    type="button"
                    data-testid="workspace-form-cancel"
                    onClick={() => setForm(null)}
                    className="flex-1 rounded-md border px-2 py-1 text-xs hover:bg-accent"
                  >
                    Cancel
                  </button>
                </div>
              </div>
            ) : (
              <button
                type="button"
                data-testid="workspace-new"
                onClick={openForm}
                className="flex w-full items-center justify-center gap-1 rounded-md border border-dashed px-2 py-1.5 text-xs hover:bg-accent"
              >
                <Plus className="size-3.5" aria-hidden />
                New Workspace
              </button>
            )}
          </div>
        </div>

        <div className="flex w-1/2 min-w-0 flex-col">
          {selected ? (
            <>
              <div className="flex shrink-0 items-center gap-2 border-b p-2">
                <WorkspaceIcon workspace={selected} size="size-6" />
                <span
                  data-testid="workspace-selected-name"
                  className="min-w-0 flex-1 truncate text-sm font-medium"
                >
                  {selected.name}
                </span>
                <button
                  type="button"
                  data-testid="workspace-add"
                  onClick={() => void addCurrent(selected.id)}
                  className="flex items-center gap-1 rounded-md bg-primary px-2 py-1 text-xs font-medium text-primary-foreground hover:opacity-90"
                >
                  <Plus className="size-3" aria-hidden />
                  Add Current
                </button>
              </div>
              {selected.entries.length === 0 ? (
                <div
                  data-testid="workspace-items-empty"
                  className="flex flex-col items-center gap-1 px-3 py-8 text-center text-xs text-muted-foreground"
                >
                  <FileText className="size-7 opacity-50" aria-hidden />
                  <p>Copy something and click</p>
                  <p>"Add Current" to save here</p>
                </div>
              ) : (
                <ul className="min-h-0 flex-1 space-y-1 overflow-y-auto p-2">
                  {selected.entries.map((item) => (
                    <li
                      key={item.id}
                      data-testid="workspace-item"
                      className="flex items-center gap-1 rounded-md border bg-card p-1.5"
                    >
                      <div className="min-w-0 flex-1">
                        <p
                          data-testid="workspace-item-preview"
                          className="truncate font-mono text-xs"
                        >
                          {displayPreview(item)}
                        </p>
                        <p className="text-[10px] text-muted-foreground">{`${item.content.length} chars`}</p>
                      </div>
                      <button
                        type="button"
                        data-testid="workspace-item-copy"
                        aria-label="Copy"
                        onClick={() => void copyItem(item)}
                        className="rounded p-1 text-muted-foreground hover:bg-accent"
                      >
                        {copiedId === item.id ? (
                          <Check className="size-3.5 text-green-500" aria-hidden />
                        ) : (
                          <Copy className="size-3.5" aria-hidden />
                        )}
                      </button>
                      <button
                        type="button"
                        data-testid="workspace-item-remove"
                        aria-label="Remove"
                        onClick={() =>
                          setWorkspaces((ws) => removeFromWorkspace(ws, selected.id, item.id))
                        }
                        className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-red-500"
                      >
                        <X className="size-3.5" aria-hidden />
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </>
          ) : (
            <div
              data-testid="workspace-none-selected"
              className="flex flex-1 flex-col items-center justify-center gap-1 text-xs text-muted-foreground"
            >
              <ChevronRight className="size-6 opacity-50" aria-hidden />
              Select a workspace
            </div>
          )}
        </div>
      </div>

      {pendingSecret && (
        <SecretPrompt
          secretType={secretTypeOf(pendingSecret.text)}
          workspace={workspaces.find((w) => w.id === pendingSecret.workspaceId)?.name ?? ""}
          onConfirm={() => {
            keep(pendingSecret.workspaceId, pendingSecret.text);
            setPendingSecret(null);
          }}
          onCancel={() => setPendingSecret(null)}
        />
      )}
      {leak.warning && (
        <LeakPreventionModal
          isOpen
          secretType={leak.warning.secretType}
          targetApp={leak.warning.targetApp}
          onConfirm={leak.warning.onConfirm}
          onClose={leak.closeWarning}
        />
      )}
    </div>
  );
}
