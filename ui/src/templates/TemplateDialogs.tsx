import { useState } from "react";
import { Dialog } from "../lib/controls/Dialog";
import { NEW_TEMPLATE_CATEGORY, PLACEHOLDERS, type Template } from "./templates";

const field =
  "w-full rounded-md border bg-background px-2.5 py-1.5 text-sm outline-none focus:ring-2 focus:ring-ring";
const secondary = "rounded-md border px-3 py-1.5 text-sm hover:bg-accent";
const primary =
  "rounded-md bg-primary px-3 py-1.5 text-sm font-medium text-primary-foreground hover:opacity-90";

/** "Cancel" and the dialog's action, at the foot of a dialog. */
function DialogButtons({
  testId,
  okTestId,
  okLabel,
  onOk,
  submits = false,
  onCancel,
}: {
  testId: string;
  okTestId: string;
  okLabel: string;
  onOk?: () => void;
  /** The action submits the dialog's form (Enter in a field does too). */
  submits?: boolean;
  onCancel: () => void;
}) {
  return (
    <div className="flex justify-end gap-2 pt-1">
      <button
        type="button"
        data-testid={`${testId}-cancel`}
        className={secondary}
        onClick={onCancel}
      >
        Cancel
      </button>
      <button
        type={submits ? "submit" : "button"}
        data-testid={okTestId}
        className={primary}
        onClick={onOk}
      >
        {okLabel}
      </button>
    </div>
  );
}

/** A template as the editor starts it: empty, in "General", not a favourite, unused. */
export function newTemplateDraft(): Omit<Template, "id" | "createdAt"> {
  return {
    name: "",
    content: "",
    category: NEW_TEMPLATE_CATEGORY,
    isFavorite: false,
    usageCount: 0,
  };
}

export type Draft = Omit<Template, "id" | "createdAt"> &
  Partial<Pick<Template, "id" | "createdAt">>;

/**
 * Creating ("Create Template") or editing ("Edit Template") one template. "Cancel"
 * and the cross discard the changes; Escape and a click beside the dialog close it
 * with the draft handed to `onDismiss`, to be offered again at the next opening.
 */
export function TemplateEditor({
  initial,
  onSave,
  onCancel,
  onDismiss,
}: {
  initial: Draft;
  onSave: (draft: Draft) => void;
  onCancel: () => void;
  onDismiss: (draft: Draft) => void;
}) {
  // The title stays as it was opened, whatever is typed.
  const [title] = useState(initial.id === undefined ? "Create Template" : "Edit Template");
  const [draft, setDraft] = useState(initial);
  const set = (patch: Partial<Draft>) => setDraft((d) => ({ ...d, ...patch }));
  return (
    <Dialog
      onClose={onCancel}
      onDismiss={() => onDismiss(draft)}
      labelledBy="template-editor-title"
      testId="template-editor"
      className="w-[460px] max-w-[95vw]"
    >
      <div className="space-y-3 p-4">
        <h2 id="template-editor-title" className="font-semibold">
          {title}
        </h2>
        <label className="block space-y-1 text-xs font-medium">
          <span>Name</span>
          <input
            data-testid="template-name"
            className={field}
            placeholder="Template name"
            value={draft.name}
            onChange={(e) => set({ name: e.target.value })}
          />
        </label>
        <label className="block space-y-1 text-xs font-medium">
          <span>Category</span>
          <input
            data-testid="template-category"
            className={field}
            placeholder="Category"
            value={draft.category}
            onChange={(e) => set({ category: e.target.value })}
          />
        </label>
        <label className="block space-y-1 text-xs font-medium">
          <span>Content</span>
          <textarea
            data-testid="template-content"
            className={`${field} h-32 resize-none font-mono text-xs`}
            placeholder="Template content with {{variables}}"
            value={draft.content}
            onChange={(e) => set({ content: e.target.value })}
          />
        </label>
        <div className="space-y-1">
          <p className="text-xs font-medium">Available Variables</p>
          <div className="flex flex-wrap gap-1">
            {PLACEHOLDERS.map(({ placeholder, description }) => (
              <button
                key={placeholder}
                type="button"
                data-testid="template-variable"
                title={description}
                onClick={() => setDraft((d) => ({ ...d, content: d.content + placeholder }))}
                className="rounded bg-muted px-1.5 py-0.5 font-mono text-[11px] hover:bg-accent"
              >
                <code>{placeholder}</code>
              </button>
            ))}
          </div>
        </div>
        <DialogButtons
          testId="template-editor"
          okTestId="template-save"
          okLabel="Save Template"
          onOk={() => onSave(draft)}
          onCancel={onCancel}
        />
      </div>
    </Dialog>
  );
}

/**
 * "Fill in Template": one text field per input placeholder, in order; Enter copies.
 * Escape and a click beside it close it with the values handed to `onDismiss`.
 */
export function FillInDialog({
  fields,
  initialValues,
  onCopy,
  onCancel,
  onDismiss,
}: {
  fields: readonly string[];
  initialValues?: readonly string[];
  onCopy: (values: string[]) => void;
  onCancel: () => void;
  onDismiss: (values: string[]) => void;
}) {
  const [values, setValues] = useState(() => fields.map((_, i) => initialValues?.[i] ?? ""));
  return (
    <Dialog
      onClose={onCancel}
      onDismiss={() => onDismiss(values)}
      labelledBy="template-fill-title"
      testId="template-fill"
      className="w-[420px] max-w-[95vw]"
    >
      <form
        className="space-y-3 p-4"
        onSubmit={(e) => {
          e.preventDefault();
          onCopy(values);
        }}
      >
        <h2 id="template-fill-title" className="font-semibold">
          Fill in Template
        </h2>
        <div className="max-h-[60vh] space-y-2 overflow-y-auto">
          {fields.map((label, i) => (
            <label key={i} className="block space-y-1 text-xs font-medium">
              <span>{label}</span>
              <input
                data-testid="template-fill-field"
                className={field}
                autoFocus={i === 0}
                placeholder={`Enter ${label.toLowerCase()}`}
                value={values[i]}
                onChange={(e) => {
                  const value = e.target.value;
                  setValues((vs) => vs.map((v, j) => (j === i ? value : v)));
                }}
              />
            </label>
          ))}
        </div>
        <DialogButtons
          testId="template-fill"
          okTestId="template-fill-copy"
          okLabel={" Copy to Clipboard"}
          submits
          onCancel={onCancel}
        />
      </form>
    </Dialog>
  );
}
