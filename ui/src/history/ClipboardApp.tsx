import { countOf } from "../lib/wording";
import { Suspense, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { appWindow } from "../lib/native";
import { useMountAfterFirstPaint } from "../lib/lazyView";
import { formatAccelerator, primaryKeyLabel } from "../lib/keyNames";
import { useMotionPause } from "../lib/controls/motion";
import { useShownInterval } from "../lib/useShownInterval";
import { useHistory } from "../stores/HistoryProvider";
import { useSettings } from "../stores/SettingsProvider";
import { filterEntries, type ClipboardEntry } from "../stores/history";
import { LeakPreventionModal, SecurityDashboard, useLeakPrevention } from "../privacy";
import { Settings, useWindowSettings } from "../settings";
import { FeaturePanel } from "../drawer";
import { DiffView } from "../compare";
import { Header } from "./Header";
import { SearchBar } from "./SearchBar";
import { HistoryList } from "./HistoryList";
import { PreviewPane } from "./PreviewPane";
import { CopyFeedback } from "./CopyFeedback";
import { KeptHistoryNotice } from "./KeptHistoryNotice";
import { useClipboardMonitor } from "./useClipboardMonitor";
import { useGlobalShortcut } from "./useGlobalShortcut";
import { useAI } from "../ai";
import { createRoutines } from "./routines";
import { useCommandLine } from "./commandLine";
import { decideKey, type KeyCommand } from "./keys";
import { focusWithTextSelected, typeIntoSearch, useSummonFocus } from "./searchFocus";
import { shouldEnterAIMode } from "./searchHeuristics";

export const COPIED_OVERLAY_MS = 1200;
export const AI_SEARCH_DELAY_MS = 500;
/** "Auto-Summarize" summarises entries longer than this many characters. */
export const AUTO_SUMMARY_MIN_LENGTH = 300;
// Ages are whole minutes at best; a finer tick would redraw the rows for nothing.
export const AGE_TICK_MS = 60_000;

/** The current time, renewed once a minute while the window is shown. */
export function useNow(periodMs: number): number {
  const [now, setNow] = useState(() => Date.now());
  useShownInterval(() => setNow(Date.now()), periodMs);
  return now;
}

function keyPressOf(event: KeyboardEvent) {
  const { key, metaKey, ctrlKey, altKey, shiftKey } = event;
  return { key, metaKey, ctrlKey, altKey, shiftKey };
}

/** The key goes to a text field that holds text. */
function editingText(event: KeyboardEvent): boolean {
  const target = event.target;
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) {
    return target.value !== "";
  }
  return target instanceof HTMLElement && target.isContentEditable && target.textContent !== "";
}

/** The key goes to an element that takes typed text itself. */
function inTextField(event: KeyboardEvent): boolean {
  const target = event.target;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLElement && target.isContentEditable)
  );
}

function onControl(event: KeyboardEvent): boolean {
  return event.target instanceof HTMLElement && event.target.closest("button, a[href]") !== null;
}

/** The one screen of the main window: header, history column, preview and overlays. */
export function ClipboardApp() {
  const history = useHistory();
  const { state, filteredEntries, selectedEntry } = history;
  const { settings, updateSetting } = useSettings();
  const ai = useAI();
  const leak = useLeakPrevention();
  const now = useNow(AGE_TICK_MS);
  useMotionPause();

  const [copiedShown, setCopiedShown] = useState(false);
  const [aiMode, setAiMode] = useState(false);
  const [aiResultIds, setAiResultIds] = useState<string[]>([]);
  const [aiSearching, setAiSearching] = useState(false);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const openDrawer = useCallback(() => setDrawerOpen(true), []);
  const closeDrawer = useCallback(() => setDrawerOpen(false), []);
  const openSettings = useCallback(() => setSettingsOpen(true), []);
  const closeSettings = useCallback(() => setSettingsOpen(false), []);
  const ignoreResult = useCallback(() => {}, []);
  const [securityOpen, setSecurityOpen] = useState(false);
  // The entry whose secret the user revealed in the preview; a new selection hides it.
  const [revealedId, setRevealedId] = useState<string | null>(null);
  if (revealedId !== null && revealedId !== state.selectedId) setRevealedId(null);
  const onRevealChange = useCallback(
    (id: string, revealed: boolean) => setRevealedId(revealed ? id : null),
    [],
  );
  const openSecurity = useCallback(() => setSecurityOpen(true), []);
  const closeSecurity = useCallback(() => setSecurityOpen(false), []);
  const [compareOpen, setCompareOpen] = useState(false);
  const openCompare = useCallback(() => setCompareOpen(true), []);
  const closeCompare = useCallback(() => setCompareOpen(false), []);

  const { setMaxHistorySize } = history;
  useEffect(
    () => setMaxHistorySize(settings.maxHistorySize),
    [setMaxHistorySize, settings.maxHistorySize],
  );
  const clipboardMonitor = useClipboardMonitor(
    settings.clipboardPollingInterval,
    history.addEntry,
    settings.maxEntrySize,
  );
  const storeShortcut = useCallback(
    (accelerator: string) => updateSetting("globalShortcut", accelerator),
    [updateSetting],
  );
  const globalShortcut = useGlobalShortcut(settings.globalShortcut, storeShortcut);
  const windowSettings = useWindowSettings();
  // The overlays are not on the first screen: their modules load once the window
  // has painted (or when one is opened before that), then they stay mounted.
  const overlaysMounted = useMountAfterFirstPaint(
    settingsOpen || securityOpen || compareOpen || drawerOpen,
  );

  const copiedTimer = useRef<number | undefined>(undefined);
  const showCopied = useCallback(() => {
    setCopiedShown(true);
    window.clearTimeout(copiedTimer.current);
    copiedTimer.current = window.setTimeout(() => setCopiedShown(false), COPIED_OVERLAY_MS);
  }, []);
  useEffect(() => () => window.clearTimeout(copiedTimer.current), []);

  // Read at each choice, so the routines need not change with the settings.
  const pasteSettings = useRef(settings);
  pasteSettings.current = settings;
  const latestEntries = useRef(state.entries);
  latestEntries.current = state.entries;
  const routines = useMemo(
    () =>
      createRoutines({
        addEntry: history.addEntry,
        importEntries: history.importEntries,
        entries: () => latestEntries.current,
        checkPaste: leak.checkPaste,
        showCopied,
        pasteChoice: () => ({
          paste: pasteSettings.current.pasteAfterChoosing,
          key: pasteSettings.current.pasteKey,
        }),
      }),
    [history.addEntry, history.importEntries, leak.checkPaste, showCopied],
  );

  useCommandLine(state.entries, routines);

  // Auto-Summarize: the newest entry, when long and not a secret, gets the
  // model's summary once, shown with it in the preview.
  const asked = useRef(new Set<string>());
  const newest = state.entries[0];
  const { summarize } = ai;
  const { updateEntry } = history;
  useEffect(() => {
    if (!settings.aiAutoSummarize || !ai.isAvailable || !newest) return;
    if (newest.isSecret || newest.summary || newest.content.length <= AUTO_SUMMARY_MIN_LENGTH)
      return;
    if (asked.current.has(newest.id)) return;
    asked.current.add(newest.id);
    const { id } = newest;
    void summarize(newest.content, newest.contentType).then((summary) => {
      if (summary) updateEntry(id, { summary });
    });
  }, [newest, settings.aiAutoSummarize, ai.isAvailable, summarize, updateEntry]);

  // The rows shown: the filtered list, or the AI's answer while it has one. The
  // answer is picked from the type-filtered list: a question put to the model is
  // not a text to find, and the text search would leave nothing to pick from.
  const rows = useMemo(() => {
    if (aiResultIds.length === 0) return filteredEntries;
    const wanted = new Set(aiResultIds);
    return filterEntries(state.entries, state.filter, "").filter((e) => wanted.has(e.id));
  }, [filteredEntries, aiResultIds, state.entries, state.filter]);

  // AI search: 500 ms after the last change of the text or of the history.
  const searchSeq = useRef(0);
  const { search } = ai;
  useEffect(() => {
    if (!aiMode || state.searchQuery === "" || state.entries.length === 0) {
      // Leaving AI mode or clearing the text drops an answer still on its way.
      searchSeq.current++;
      setAiSearching(false);
      return;
    }
    const query = state.searchQuery;
    const entries = state.entries;
    const timer = window.setTimeout(async () => {
      const seq = ++searchSeq.current;
      setAiSearching(true);
      const ids = await search(query, entries);
      // An answer to an older text is dropped once a newer search has started.
      if (seq !== searchSeq.current) return;
      setAiResultIds(ids);
      setAiSearching(false);
    }, AI_SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [aiMode, state.searchQuery, state.entries, search]);

  const { setSearch } = history;
  const aiAvailable = ai.isAvailable;
  const onQueryChange = useCallback(
    (text: string) => {
      setSearch(text);
      if (shouldEnterAIMode(text, aiAvailable)) setAiMode(true);
    },
    [setSearch, aiAvailable],
  );
  const onClearSearch = useCallback(() => {
    setSearch("");
    setAiResultIds([]);
  }, [setSearch]);
  const onToggleAIMode = useCallback(() => {
    setAiMode((on) => !on);
    setAiResultIds([]);
  }, []);

  // Each summon starts a new search: the field has the focus with its old text
  // selected, so typing replaces it and Enter still takes the first row.
  const searchInput = useRef<HTMLInputElement>(null);
  const overlayOpen =
    drawerOpen || settingsOpen || securityOpen || compareOpen || !!leak.warning?.isOpen;
  useSummonFocus(searchInput, overlayOpen);

  const onActivate = useCallback(
    (entry: ClipboardEntry) => void routines.copyAndHide(entry),
    [routines],
  );

  // One key handler for the whole window; it reads the latest state through a ref.
  const otherOverlayOpen = securityOpen || compareOpen || !!leak.warning?.isOpen;
  const keyFacts = {
    rows,
    selectedEntry,
    drawerOpen,
    settingsOpen,
    otherOverlayOpen,
    routines,
    history,
    onQueryChange,
  };
  const keyState = useRef(keyFacts);
  keyState.current = keyFacts;

  useEffect(() => {
    const run = (command: KeyCommand) => {
      const k = keyState.current;
      switch (command.kind) {
        case "closeDrawer":
          setDrawerOpen(false);
          break;
        case "closeSettings":
          setSettingsOpen(false);
          break;
        case "hideWindow":
          appWindow.hide().catch(() => {});
          break;
        case "toggleDrawer":
          setDrawerOpen((open) => !open);
          break;
        case "select":
          k.history.selectEntry(k.rows[command.index].id);
          // Keys repeated faster than the window redraws move on from here.
          k.selectedEntry = k.rows[command.index];
          break;
        case "copyAndHideSelected":
          if (k.selectedEntry) void k.routines.copyAndHide(k.selectedEntry);
          break;
        case "deleteSelected":
          if (k.selectedEntry) k.history.deleteEntry(k.selectedEntry.id);
          k.selectedEntry = null;
          break;
        case "copyAndHideRow":
          void k.routines.copyAndHide(k.rows[command.index]);
          break;
        case "focusSearch":
          focusWithTextSelected(searchInput.current);
          break;
        case "typeIntoSearch":
          typeIntoSearch(searchInput.current, command.text, k.onQueryChange);
          break;
        case "ignore":
          break;
      }
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.isComposing) return;
      const k = keyState.current;
      const selectedId = k.selectedEntry?.id;
      const decision = decideKey(
        {
          ...keyPressOf(event),
          editingText: editingText(event),
          inTextField: inTextField(event),
          onControl: onControl(event),
        },
        {
          drawerOpen: k.drawerOpen,
          settingsOpen: k.settingsOpen,
          otherOverlayOpen: k.otherOverlayOpen,
          rowCount: k.rows.length,
          selectedIndex:
            selectedId === undefined ? -1 : k.rows.findIndex((e) => e.id === selectedId),
          hasSelection: k.selectedEntry !== null,
        },
      );
      if (!decision) return;
      if (decision.preventDefault) event.preventDefault();
      run(decision.command);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  const searchActive = state.searchQuery !== "" || state.filter !== "all";

  return (
    <div data-testid="app-root" className="flex h-full flex-col bg-background text-foreground">
      <Header
        aiAvailable={ai.isAvailable}
        onOpenTools={openDrawer}
        onOpenSecurity={openSecurity}
        onOpenCompare={openCompare}
        onClearAll={history.clearAll}
        onOpenSettings={openSettings}
      />
      <div className="flex min-h-0 flex-1">
        <aside
          className={`flex flex-col border-r ${settings.showPreview ? "w-[280px] shrink-0" : "min-w-0 flex-1"}`}
        >
          <SearchBar
            inputRef={searchInput}
            query={state.searchQuery}
            onQueryChange={onQueryChange}
            onClear={onClearSearch}
            aiAvailable={ai.isAvailable}
            aiMode={aiMode}
            aiSearching={aiSearching}
            onToggleAIMode={onToggleAIMode}
            filter={state.filter}
            onFilterChange={history.setFilter}
          />
          <HistoryList
            rows={rows}
            selectedId={state.selectedId}
            now={now}
            emptyText={
              searchActive ? "No matching items" : "Your clipboard history will appear here"
            }
            compact={settings.compactMode}
            density={settings.listDensity}
            onSelect={history.selectEntry}
            onActivate={onActivate}
          />
          <footer
            data-testid="footer"
            className="shrink-0 border-t px-3 py-1.5 text-[11px] text-muted-foreground"
          >
            {clipboardMonitor.notice !== null && (
              <span data-testid="footer-notice" role="status" className="block text-amber-600">
                {clipboardMonitor.notice}
              </span>
            )}
            <span data-testid="footer-count">{countOf(rows.length, "item")}</span>
            {` • ${primaryKeyLabel("T")} tools • `}
            <span data-testid="footer-shortcut" data-registered={globalShortcut.registered ?? ""}>
              {/* Keys the desktop refused (held by another program, or a Wayland session that
                  grants none) are not offered as the way back; Settings says why. */}
              {globalShortcut.registered === null && globalShortcut.error !== ""
                ? "no toggle shortcut (see Settings)"
                : `${formatAccelerator(settings.globalShortcut)} toggle`}
            </span>
          </footer>
        </aside>
        {settings.showPreview && (
          <PreviewPane
            entry={selectedEntry}
            routines={routines}
            deleteEntry={history.deleteEntry}
            toggleFavorite={history.toggleFavorite}
            togglePin={history.togglePin}
            onRevealChange={onRevealChange}
          />
        )}
      </div>
      {overlaysMounted && (
        <>
          {/* Each in its own boundary, so one loading late never hides another. */}
          <Suspense fallback={null}>
            {/* Mounted for the window's life: its reveal flag outlives a closing. */}
            <SecurityDashboard isOpen={securityOpen} onClose={closeSecurity} />
          </Suspense>
          <Suspense fallback={null}>
            {/* Mounted for the window's life: the two selections outlive a closing. */}
            <DiffView isOpen={compareOpen} onClose={closeCompare} />
          </Suspense>
          <Suspense fallback={null}>
            {/* Both live as long as the window: the page, tool and collapsed column outlive a closing. */}
            <FeaturePanel
              isOpen={drawerOpen}
              onClose={closeDrawer}
              selectedEntry={selectedEntry}
              selectedRevealed={selectedEntry !== null && revealedId === selectedEntry.id}
              entries={state.entries}
              onImport={routines.importEntries}
              clearAll={history.clearAll}
              onResult={ignoreResult}
            />
          </Suspense>
          <Suspense fallback={null}>
            <Settings
              isOpen={settingsOpen}
              onClose={closeSettings}
              shortcut={globalShortcut}
              windowSettings={windowSettings}
            />
          </Suspense>
        </>
      )}
      <CopyFeedback show={copiedShown} />
      <KeptHistoryNotice />
      {leak.warning && (
        <LeakPreventionModal
          isOpen={leak.warning.isOpen}
          secretType={leak.warning.secretType}
          targetApp={leak.warning.targetApp}
          onConfirm={leak.warning.onConfirm}
          onClose={leak.closeWarning}
        />
      )}
    </div>
  );
}
