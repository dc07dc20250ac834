import type { ComponentType } from "react";
import type { ImportRoutine, PanelEntry } from "../stores/entries";

/**
 * What every tool panel receives from the drawer. Entry text comes in the form a
 * panel may show (a secret masked); the `raw` members are the text itself, for
 * what a panel sends on (a prompt, a transformation, a backup file), never shown.
 */
export interface ToolPanelProps {
  /** The selected entry's content as a panel may show it; "" when nothing is selected. */
  selectedContent: string;
  /** The selected entry's content itself; "" when nothing is selected. */
  selectedRawContent: string;
  /** The selected entry is a secret the user has not revealed: nothing of it goes to the model. */
  selectedConcealed: boolean;
  /** The history in recency order. */
  entries: readonly PanelEntry[];
  /** The main window's import routine; rejects with the error text when nothing was added. */
  onImport: ImportRoutine;
  clearAll: () => void;
  /** Called with each result of a panel that produces text. */
  onResult: (result: string) => void;
}

/** A tool's panel: the default export of its folder's `panel` module. */
export type ToolPanel = ComponentType<ToolPanelProps>;
