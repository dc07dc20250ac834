import { useRef, useState, type KeyboardEvent } from "react";
import { Check, Copy, FileText, Pencil, Plus, Search, Star, Trash2 } from "lucide-react";
import { useCopiedMark } from "../lib/controls/useCopiedMark";
import { clipboard, commands } from "../lib/native";
import { browserStorage, type StringStorage } from "../stores/settings";
import { useStoredList } from "../stores/useStoredList";
import { StorageProblems } from "../lib/controls/StorageProblems";
import { keptText, secretTypeOf } from "../stores/entries";
import { LeakPreventionModal } from "../privacy";
import {
  categoriesOf,
  checkTemplate,
  deleteTemplate,
  fillTemplate,
  filterTemplates,
  heldTemplates,
  processTemplate,
  recordUse,
  saveTemplate,
  saveTemplates,
  systemSources,
  TemplateError,
  templateFields,
  toggleFavorite,
  usesClipboard,
  type Sources,
  type Template,
} from "./templates";
import { FillInDialog, newTemplateDraft, TemplateEditor, type Draft } from "./TemplateDialogs";

/** The clipboard's text for "{{clipboard}}", and the secret type when it holds a secret. */
async function clipboardForTemplate(): Promise<{ text: string; secretType: string | null }> {
  let read;
  try {
    read = await clipboard.readText();
  } catch {
    return { text: "", secretType: null };
  }
  if (!read.text) return { text: "", secretType: null };
  // A text the core cannot describe is treated as a secret: asked rather than assumed safe.
  const detection = await commands.detectContent(read.text).catch(() => ({ isSecret: true }));
  const kept = keptText(read.text, detection, read.concealed);
  return { text: read.text, secretType: kept.isSecret ? secretTypeOf(kept) : null };
}

interface Confirmation {
  secretType: string;
  target: string;
  answer: (confirmed: boolean) => void;
}

export interface SmartTemplatesProps {
  storage?: StringStorage;
  sources?: Sources;
}

/** Reusable snippets with placeholders, filled in and put on the clipboard when used. */
export function SmartTemplates({ storage, sources = systemSources }: SmartTemplatesProps) {
  const [store] = useState(() => storage ?? browserStorage());
  // Every list the panel holds is written, the first one (the built-ins) included;
  // a refused write is told, and the list stays held.
  const [templates, setTemplates, storageNotices] = useStoredList(
    store,
    heldTemplates,
    saveTemplates,
  );

  const [search, setSearch] = useState("");
  const [category, setCategory] = useState<string | null>(null);
  const [filling, setFilling] = useState<{
    template: Template;
    fields: string[];
    values?: string[];
  } | null>(null);
  const [editing, setEditing] = useState<Draft | null>(null);
  // Why the last template could not be used; "" once one is.
  const [problem, setProblem] = useState("");
  // What Escape left in a dialog, offered again when the same one opens: drafts
  // by template id ("" for a new one), fill-in values by template id.
  const keptDrafts = useRef(new Map<string, Draft>());
  const keptValues = useRef(new Map<string, { fields: string; values: string[] }>());
  const edit = (draft: Draft) => setEditing(keptDrafts.current.get(draft.id ?? "") ?? draft);
  const endEditing = (draft: Draft) => {
    keptDrafts.current.delete(draft.id ?? "");
    setEditing(null);
  };
  const [copiedId, markCopied] = useCopiedMark();
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);

  /** Asks before the clipboard's secret goes into a template's text. */
  const confirmSecret = (secretType: string, target: string) =>
    new Promise<boolean>((resolve) =>
      setConfirmation({
        secretType,
        target,
        answer: (confirmed) => {
          setConfirmation(null);
          resolve(confirmed);
        },
      }),
    );

  /** Fills the template anew, writes it to the clipboard and counts the use; false if nothing was written. */
  const produce = async (template: Template, values: string[]): Promise<boolean> => {
    let clipboardText: string | undefined;
    if (usesClipboard(template.content)) {
      const clip = await clipboardForTemplate();
      if (clip.secretType !== null && !(await confirmSecret(clip.secretType, template.name))) {
        return false;
      }
      clipboardText = clip.text;
    }
    let text: string;
    try {
      text = fillTemplate(processTemplate(template.content, sources, clipboardText), values);
    } catch (e) {
      if (!(e instanceof TemplateError)) throw e;
      setProblem(e.message);
      return false;
    }
    try {
      await clipboard.writeText(text);
    } catch {
      return false;
    }
    setTemplates((ts) => recordUse(ts, template.id, sources.now()));
    return true;
  };

  const applyTemplate = async (template: Template) => {
    try {
      checkTemplate(template.content);
    } catch (e) {
      if (!(e instanceof TemplateError)) throw e;
      setProblem(e.message);
      return;
    }
    setProblem("");
    const fields = templateFields(template.content);
    if (fields.length > 0) {
      const kept = keptValues.current.get(template.id);
      const values = kept?.fields === fields.join("}") ? kept.values : undefined;
      setFilling({ template, fields, values });
      return;
    }
    if (await produce(template, [])) {
      markCopied(template.id);
    }
  };

  const save = (draft: Draft) => {
    const made: Template = {
      ...draft,
      id: draft.id ?? crypto.randomUUID(),
      createdAt: draft.createdAt ?? sources.now(),
    };
    // A kept draft may be older than the template's uses and star: the editor's
    // fields are taken from it, the rest from the template as it is now.
    setTemplates((ts) => {
      const now = ts.find((t) => t.id === made.id);
      const { name, category, content } = made;
      return saveTemplate(ts, now ? { ...now, name, category, content } : made);
    });
    endEditing(draft);
  };

  const onFillCopy = async (values: string[]) => {
    if (filling && (await produce(filling.template, values))) {
      keptValues.current.delete(filling.template.id);
      setFilling(null);
    }
  };

  /** Enter or Space on a row uses its template; the arrows move to the row above or below. */
  const onRowKeyDown = (event: KeyboardEvent<HTMLLIElement>, template: Template) => {
    if (event.target !== event.currentTarget) return;
    const row = event.currentTarget;
    const to =
      event.key === "ArrowDown"
        ? row.nextElementSibling
        : event.key === "ArrowUp"
          ? row.previousElementSibling
          : null;
    if (to instanceof HTMLElement) {
      event.preventDefault();
      to.focus();
    } else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      void applyTemplate(template);
    }
  };

  const listed = filterTemplates(templates, search, category);
  const categories = categoriesOf(templates);

  return (
    <div data-testid="smart-templates" className="flex h-full flex-col">
      <div className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3">
        <div className="flex size-8 items-center justify-center rounded-lg bg-green-500">
          <FileText className="size-4 text-white" aria-hidden />
        </div>
        <div className="min-w-0 flex-1">
          <h3 className="text-sm font-semibold">Smart Templates</h3>
          <p className="text-xs text-muted-foreground">Reusable snippets with dynamic variables</p>
        </div>
        <button
          type="button"
          data-testid="template-new"
          onClick={() => edit(newTemplateDraft())}
          className="flex items-center gap-1 rounded-md bg-primary px-2.5 py-1.5 text-xs font-medium text-primary-foreground hover:opacity-90"
        >
          <Plus className="size-3.5" aria-hidden />
          {" New"}
        </button>
      </div>
      <StorageProblems notices={storageNotices} testId="templates-storage-problem" />

      {problem && (
        <p
          data-testid="template-problem"
          role="alert"
          className="shrink-0 border-b bg-red-500/10 px-4 py-1.5 text-xs text-red-700 dark:text-red-300"
        >
          {problem}
        </p>
      )}

      <div className="shrink-0 space-y-2 px-4 py-2">
        <div className="relative">
          <Search
            className="absolute left-2 top-1/2 size-3.5 -translate-y-1/2 text-muted-foreground"
            aria-hidden
          />
          <input
            data-testid="template-search"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            placeholder="Search templates..."
            className="w-full rounded-md border bg-background py-1.5 pl-7 pr-2 text-sm outline-none focus:ring-2 focus:ring-ring"
          />
        </div>
        <div className="flex flex-wrap gap-1" data-testid="template-categories">
          {[null, ...categories].map((c) => (
            <button
              key={c ?? ""}
              type="button"
              data-testid="template-category-button"
              aria-pressed={category === c}
              onClick={() => setCategory(c)}
              className={`rounded-full px-2.5 py-0.5 text-xs ${
                category === c ? "bg-primary text-primary-foreground" : "bg-muted hover:bg-accent"
              }`}
            >
              {c ?? "All"}
            </button>
          ))}
        </div>
      </div>

      <div className="min-h-0 flex-1 overflow-y-auto px-4 pb-3">
        {listed.length === 0 ? (
          <div
            data-testid="templates-empty"
            className="flex flex-col items-center gap-2 py-10 text-sm text-muted-foreground"
          >
            <FileText className="size-8 opacity-50" aria-hidden />
            No templates found
          </div>
        ) : (
          <ul className="space-y-1.5">
            {listed.map((t) => (
              <li
                key={t.id}
                data-testid="template-row"
                data-template-id={t.id}
                tabIndex={0}
                onClick={() => void applyTemplate(t)}
                onKeyDown={(e) => onRowKeyDown(e, t)}
                className="group flex cursor-pointer items-start gap-2 rounded-lg border bg-card p-2.5 outline-none hover:bg-accent/50 focus-visible:ring-2 focus-visible:ring-ring"
              >
                <button
                  type="button"
                  data-testid="template-favorite"
                  aria-label={t.isFavorite ? "Unfavorite" : "Favorite"}
                  aria-pressed={t.isFavorite}
                  onClick={(e) => {
                    e.stopPropagation();
                    setTemplates((ts) => toggleFavorite(ts, t.id));
                  }}
                  className={`pt-0.5 ${t.isFavorite ? "" : "opacity-0 group-hover:opacity-100 group-focus-within:opacity-100"}`}
                >
                  <Star
                    className={`size-3.5 ${t.isFavorite ? "fill-yellow-400 text-yellow-400" : "text-muted-foreground"}`}
                    aria-hidden
                  />
                </button>
                <div className="min-w-0 flex-1">
                  <p className="flex items-center gap-2">
                    <span data-testid="template-name-text" className="truncate text-sm font-medium">
                      {t.name}
                    </span>
                    <span className="shrink-0 rounded-full bg-muted px-1.5 py-0.5 text-[10px] text-muted-foreground">
                      {t.category}
                    </span>
                  </p>
                  <p className="truncate font-mono text-[11px] text-muted-foreground">
                    {`${t.content.slice(0, 80)}...`}
                  </p>
                  <p data-testid="template-usage" className="text-[10px] text-muted-foreground">
                    {`Used ${t.usageCount}x`}
                    {t.lastUsed && ` • Last used ${t.lastUsed.toLocaleDateString()}`}
                  </p>
                </div>
                {copiedId === t.id ? (
                  <Check
                    data-testid="template-copied"
                    className="size-4 shrink-0 text-green-500"
                    aria-label="Copied"
                  />
                ) : (
                  <div className="flex shrink-0 gap-0.5 opacity-0 group-hover:opacity-100 group-focus-within:opacity-100">
                    {(
                      [
                        ["template-copy", "Copy", Copy, () => void applyTemplate(t)],
                        ["template-edit", "Edit", Pencil, () => edit(t)],
                        [
                          "template-delete",
                          "Delete",
                          Trash2,
                          () => setTemplates((ts) => deleteTemplate(ts, t.id)),
                        ],
                      ] as const
                    ).map(([testId, label, Icon, act]) => (
                      <button
                        key={testId}
                        type="button"
                        data-testid={testId}
                        aria-label={label}
                        onClick={(e) => {
                          e.stopPropagation();
                          act();
                        }}
                        className="rounded-md p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
                      >
                        <Icon className="size-3.5" aria-hidden />
                      </button>
                    ))}
                  </div>
                )}
              </li>
            ))}
          </ul>
        )}
      </div>

      {filling && (
        <FillInDialog
          key={filling.template.id}
          fields={filling.fields}
          initialValues={filling.values}
          onCopy={(values) => void onFillCopy(values)}
          onCancel={() => {
            keptValues.current.delete(filling.template.id);
            setFilling(null);
          }}
          onDismiss={(values) => {
            keptValues.current.set(filling.template.id, {
              fields: filling.fields.join("}"),
              values,
            });
            setFilling(null);
          }}
        />
      )}
      {editing && (
        <TemplateEditor
          initial={editing}
          onSave={save}
          onCancel={() => endEditing(editing)}
          onDismiss={(draft) => {
            keptDrafts.current.set(editing.id ?? "", draft);
            setEditing(null);
          }}
        />
      )}
      {confirmation && (
        <LeakPreventionModal
          isOpen
          secretType={confirmation.secretType}
          targetApp={confirmation.target}
          onConfirm={() => confirmation.answer(true)}
          onClose={() => confirmation.answer(false)}
        />
      )}
    </div>
  );
}
