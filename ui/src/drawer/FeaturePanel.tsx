import { Fragment, Suspense, useMemo, useState } from "react";
import { ChevronLeft, ChevronRight, X, Zap } from "lucide-react";
import { availableTools, INITIAL_TOOL, shownTool, type Tool, type ToolId } from "./tools";
import { hasPanel, PANELS } from "./registry";
import type { ToolPanelProps } from "./toolPanel";
import { keepKeysInside } from "../lib/controls/keepKeys";
import type { ClipboardEntry } from "../stores/history";
import { panelEntry } from "../stores/entries";
import "./drawer.css";

export interface FeaturePanelProps extends Pick<
  ToolPanelProps,
  "onImport" | "clearAll" | "onResult"
> {
  isOpen: boolean;
  onClose: () => void;
  selectedEntry: ClipboardEntry | null;
  /** The user revealed the selected secret in the preview. */
  selectedRevealed?: boolean;
  /** The history in recency order. */
  entries: readonly ClipboardEntry[];
}

/** The start of a text as one line, for a header that names what a tool works on. */
function oneLine(text: string): string {
  return text.slice(0, 200).replace(/\s+/g, " ").trim();
}

function ToolIcon({ tool, size = "size-8" }: { tool: Tool; size?: string }) {
  const Icon = tool.icon;
  return (
    <span
      className={`flex ${size} shrink-0 items-center justify-center rounded-lg bg-gradient-to-br ${tool.accent}`}
    >
      <Icon className="size-4 text-white" aria-hidden />
    </span>
  );
}

/**
 * The "Power Tools" drawer. The main window keeps it mounted and flips `isOpen`,
 * so the current tool and the collapsed column survive a closing; the chosen
 * tool's panel exists only while it is shown.
 */
export function FeaturePanel({
  isOpen,
  onClose,
  selectedEntry,
  selectedRevealed = false,
  entries,
  onImport,
  clearAll,
  onResult,
}: FeaturePanelProps) {
  const [current, setCurrent] = useState<ToolId>(INITIAL_TOOL);
  const [collapsed, setCollapsed] = useState(false);

  // Panels get entries in the form they may show; built only while the drawer is open.
  const panelEntries = useMemo(() => (isOpen ? entries.map(panelEntry) : []), [isOpen, entries]);
  const selected = useMemo(() => selectedEntry && panelEntry(selectedEntry), [selectedEntry]);

  if (!isOpen) return null;

  const tools = availableTools(hasPanel);
  const tool = shownTool(tools, current);
  const Panel = tool ? PANELS[tool.id] : undefined;
  const panelProps: ToolPanelProps = {
    // A secret the user revealed in the preview is shown here too.
    selectedContent: (selectedRevealed ? selected?.rawContent : selected?.content) ?? "",
    selectedRawContent: selected?.rawContent ?? "",
    selectedConcealed: !!selectedEntry?.isSecret && !selectedRevealed,
    entries: panelEntries,
    onImport,
    clearAll,
    onResult,
  };

  return (
    <div data-testid="tool-drawer" className="fixed inset-0 z-40 flex justify-end">
      <div
        data-testid="tool-drawer-backdrop"
        className="absolute inset-0 bg-black/60 backdrop-blur-sm"
        onClick={onClose}
        aria-hidden
      />
      <div
        className="drawer-slide-in relative flex h-full max-w-full shadow-2xl"
        role="dialog"
        aria-modal="true"
        aria-label="Power Tools"
        onKeyDown={keepKeysInside}
      >
        <nav
          data-testid="tool-drawer-nav"
          data-collapsed={collapsed ? "true" : "false"}
          className={`flex shrink-0 flex-col bg-gradient-to-b from-slate-900 to-purple-950 text-white transition-[width] ${
            collapsed ? "w-16" : "w-56"
          }`}
        >
          <div className="flex items-center gap-2 border-b border-white/10 px-3 py-3">
            <span className="flex size-7 shrink-0 items-center justify-center rounded-md bg-gradient-to-br from-purple-500 to-blue-500">
              <Zap className="size-4" aria-hidden />
            </span>
            {!collapsed && <span className="text-sm font-semibold">Power Tools</span>}
            <button
              type="button"
              data-testid="tool-drawer-collapse"
              aria-label={collapsed ? "Expand" : "Collapse"}
              aria-expanded={!collapsed}
              onClick={() => setCollapsed((c) => !c)}
              className="ml-auto rounded-md p-1 text-white/70 hover:bg-white/10 hover:text-white"
            >
              {collapsed ? (
                <ChevronLeft className="size-4" aria-hidden />
              ) : (
                <ChevronRight className="size-4" aria-hidden />
              )}
            </button>
          </div>

          <div className="min-h-0 flex-1 space-y-1 overflow-y-auto p-2">
            {tools.map((t) => {
              const active = t.id === tool?.id;
              return (
                <Fragment key={t.id}>
                  {t.divider && !collapsed && (
                    <div
                      data-testid="tool-drawer-divider"
                      className="px-2 pb-1 pt-3 text-[10px] font-semibold uppercase tracking-wider text-white/50"
                    >
                      {t.divider}
                    </div>
                  )}
                  <button
                    type="button"
                    data-testid={`tool-${t.id}`}
                    aria-current={active ? "true" : undefined}
                    title={collapsed ? t.name : undefined}
                    aria-label={collapsed ? t.name : undefined}
                    onClick={() => setCurrent(t.id)}
                    className={`relative flex w-full items-center gap-2.5 rounded-lg p-1.5 text-left ${
                      active
                        ? "bg-gradient-to-r from-blue-600/80 to-violet-600/80"
                        : "hover:bg-white/10"
                    } ${collapsed ? "justify-center" : ""}`}
                  >
                    <ToolIcon tool={t} />
                    {!collapsed && (
                      <span className="min-w-0 flex-1">
                        <span className="block truncate text-sm font-medium">{t.shortName}</span>
                        <span className="block truncate text-[11px] text-white/60">
                          {t.description}
                        </span>
                      </span>
                    )}
                    {active && (
                      <span
                        aria-hidden
                        className="absolute right-1.5 top-1.5 size-1.5 rounded-full bg-white"
                      />
                    )}
                  </button>
                </Fragment>
              );
            })}
          </div>

          <div className="border-t border-white/10 p-2">
            <button
              type="button"
              data-testid="tool-drawer-close"
              aria-label="Close Panel"
              onClick={onClose}
              className="flex w-full items-center justify-center gap-2 rounded-lg px-2 py-1.5 text-sm text-white/80 hover:bg-white/10 hover:text-white"
            >
              <X className="size-4" aria-hidden />
              {!collapsed && "Close Panel"}
            </button>
          </div>
        </nav>

        <section
          data-testid="tool-drawer-content"
          className="flex w-[420px] min-w-0 flex-col bg-background"
        >
          {tool && (
            <>
              <header className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3">
                <ToolIcon tool={tool} />
                <div className="min-w-0">
                  <h2 data-testid="tool-drawer-title" className="truncate text-sm font-semibold">
                    {tool.name}
                  </h2>
                  <p className="truncate text-xs text-muted-foreground">{tool.description}</p>
                  {tool.worksOnSelection && (
                    <p data-testid="tool-drawer-entry" className="truncate font-mono text-[11px]">
                      {panelProps.selectedContent === ""
                        ? "No item selected"
                        : `On: ${oneLine(panelProps.selectedContent)}`}
                    </p>
                  )}
                </div>
              </header>
              <div data-testid={`tool-panel-${tool.id}`} className="min-h-0 flex-1 overflow-y-auto">
                {Panel && (
                  <Suspense key={tool.id} fallback={null}>
                    <Panel {...panelProps} />
                  </Suspense>
                )}
              </div>
            </>
          )}
        </section>
      </div>
    </div>
  );
}
