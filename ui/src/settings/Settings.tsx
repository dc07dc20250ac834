import { Suspense, useEffect, useState } from "react";
import {
  Info,
  Palette,
  Settings as Gear,
  Shield,
  Sparkles,
  SlidersHorizontal,
  type LucideIcon,
} from "lucide-react";
import { useSettings } from "../stores/SettingsProvider";
import { StorageNotice } from "./StorageNotice";
import { useTheme } from "../stores/ThemeProvider";
import { useHistory } from "../stores/HistoryProvider";
import { AISettings, useAI } from "../ai";
import { Dialog } from "../lib/controls/Dialog";
import { AboutPage, AppearancePage, GeneralPage, PrivacyPage } from "./pages";
import type { ShortcutControl } from "./ShortcutRecorder";
import type { WindowSettings } from "./useWindowSettings";

export type SettingsPage = "general" | "appearance" | "privacy" | "ai" | "about";

const PAGES: { id: SettingsPage; label: string; icon: LucideIcon }[] = [
  { id: "general", label: "General", icon: SlidersHorizontal },
  { id: "appearance", label: "Appearance", icon: Palette },
  { id: "privacy", label: "Privacy", icon: Shield },
  { id: "ai", label: "AI", icon: Sparkles },
  { id: "about", label: "About", icon: Info },
];

export interface SettingsProps {
  isOpen: boolean;
  onClose: () => void;
  /** The main window's hold on the toggle shortcut, which the General page changes. */
  shortcut?: ShortcutControl;
  /** The settings at work in the main window from its start (`useWindowSettings`). */
  windowSettings: WindowSettings;
}

/**
 * The settings window. Once mounted, the main window keeps it for its whole life
 * and only flips `isOpen`, so the page last shown survives a closing.
 */
export function Settings({ isOpen, onClose, shortcut, windowSettings }: SettingsProps) {
  const { settings, updateSetting } = useSettings();
  const { theme, resolvedTheme, setTheme } = useTheme();
  const { clearAll } = useHistory();
  const ai = useAI();
  const { modelServer, launch } = windowSettings;
  const [page, setPage] = useState<SettingsPage>("general");
  const [checking, setChecking] = useState(false);
  // The AI page is a chunk of its own; have it at hand before it is chosen.
  useEffect(() => void AISettings.preload().catch(() => {}), []);

  if (!isOpen) return null;

  const checkOllama = async () => {
    setChecking(true);
    try {
      await Promise.all([ai.checkAvailability(), modelServer.checkStatus()]);
    } finally {
      setChecking(false);
    }
  };

  return (
    <Dialog
      onClose={onClose}
      labelledBy="settings-title"
      testId="settings-dialog"
      className="max-h-[90vh] min-h-[400px] w-[600px] max-w-[90vw]"
    >
      <div className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3 pr-10">
        <Gear className="size-5" aria-hidden />
        <div>
          <h2 id="settings-title" className="font-semibold">
            Settings
          </h2>
          <p className="text-xs text-muted-foreground">Customize Quillory to your liking</p>
        </div>
      </div>
      <StorageNotice />
      <div className="flex min-h-0 flex-1">
        <nav className="flex w-36 shrink-0 flex-col gap-1 border-r p-2" aria-label="Settings pages">
          {PAGES.map(({ id, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              data-testid={`settings-nav-${id}`}
              aria-current={page === id ? "page" : undefined}
              onClick={() => setPage(id)}
              className={`flex items-center gap-2 rounded-md px-2.5 py-1.5 text-left text-sm ${
                page === id
                  ? "bg-blue-500 text-white"
                  : "text-muted-foreground hover:bg-accent hover:text-accent-foreground"
              }`}
            >
              <Icon className="size-4" aria-hidden />
              {label}
            </button>
          ))}
        </nav>
        <div className="min-h-0 flex-1 overflow-y-auto p-4">
          {page === "general" && (
            <GeneralPage
              settings={settings}
              updateSetting={updateSetting}
              launch={launch}
              shortcut={shortcut}
            />
          )}
          {page === "appearance" && (
            <AppearancePage
              settings={settings}
              updateSetting={updateSetting}
              theme={theme}
              resolvedTheme={resolvedTheme}
              setTheme={setTheme}
            />
          )}
          {page === "privacy" && <PrivacyPage onClearHistory={clearAll} />}
          {page === "ai" && (
            <Suspense fallback={null}>
              <AISettings
                settings={settings}
                updateSetting={updateSetting}
                aiAvailable={ai.isAvailable}
                isCheckingOllama={checking}
                onCheckOllama={() => void checkOllama()}
                modelServer={modelServer}
              />
            </Suspense>
          )}
          {page === "about" && <AboutPage />}
        </div>
      </div>
    </Dialog>
  );
}
