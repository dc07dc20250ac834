// The panel of each tool that has one: the tool's `panel` module, loaded the first
// time the tool is shown, so the first screen's bundle carries none of them.
// Adding a tool is one line here; the catalogue (tools.ts) lists it from then on.
import { lazy, type LazyExoticComponent } from "react";
import type { ToolId } from "./tools";
import type { ToolPanel } from "./toolPanel";

type PanelModule = () => Promise<{ default: ToolPanel }>;

const PANEL_MODULES: Partial<Record<ToolId, PanelModule>> = {
  devtools: () => import("../devtools/panel"),
  format: () => import("../formatBridge/panel"),
  security: () => import("./SecuritySuite"),
  ai: () => import("../ai/panel"),
  queue: () => import("../queue/panel"),
  templates: () => import("../templates/panel"),
  workspaces: () => import("../workspaces/panel"),
  image: () => import("../images/panel"),
  stats: () => import("../stats/panel"),
  export: () => import("../backup/panel"),
};

export const PANELS: Partial<Record<ToolId, LazyExoticComponent<ToolPanel>>> = Object.fromEntries(
  Object.entries(PANEL_MODULES).map(([id, load]) => [id, lazy(load)]),
);

export const hasPanel = (id: ToolId): boolean => PANELS[id] !== undefined;
