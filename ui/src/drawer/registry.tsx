import type { ReactNode } from "react";
import type { ClipboardEntry } from "../stores/history";
import type { ImportItem } from "../history/routines";
import { EnhancedAI } from "../ai/EnhancedAI";
import { SecuritySuite } from "./SecuritySuite";
import type { ToolId } from "./tools";

/** A history entry as the drawer hands it to its panels. */
export type DrawerEntry = Pick<
  ClipboardEntry,
  | "id"
  | "content"
  | "contentType"
  | "preview"
  | "createdAt"
  | "accessCount"
  | "isFavorite"
  | "isPinned"
>;

/** What the drawer receives from the main window and passes on to its panels. */
export interface PanelContext {
  /** The selected entry's content, "" when nothing is selected. */
  selectedContent: string;
  /** The history in recency order. */
  entries: readonly DrawerEntry[];
  onImport: (items: readonly ImportItem[]) => void;
  clearAll: () => void;
  /** Called with each result of a panel that produces text. */
  onResult: (result: string) => void;
}

/** The panel of each tool that has one. */
export const PANELS: Partial<Record<ToolId, (ctx: PanelContext) => ReactNode>> = {
  security: () => <SecuritySuite />,
  ai: (ctx) => <EnhancedAI content={ctx.selectedContent} onResult={ctx.onResult} />,
};

export const hasPanel = (id: ToolId): boolean => PANELS[id] !== undefined;
