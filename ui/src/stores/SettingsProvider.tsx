import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import {
  browserStorage,
  defaultSettings,
  readSettings,
  saveSettings,
  type AppSettings,
  type StringStorage,
} from "./settings";

export interface SettingsStore {
  settings: AppSettings;
  updateSetting<K extends keyof AppSettings>(key: K, value: AppSettings[K]): void;
  updateSettings(partial: Partial<AppSettings>): void;
  resetSettings(): void;
  /** What the user must hear of the settings' storage (unreadable text kept aside, a refused write), or null. */
  storageNotice: string | null;
}

const SettingsContext = createContext<SettingsStore | null>(null);

export function SettingsProvider({
  children,
  storage: given,
}: {
  children: ReactNode;
  storage?: StringStorage;
}) {
  const [storage] = useState<StringStorage>(() => given ?? browserStorage());
  const [loaded] = useState(() => readSettings(storage));
  const [settings, setSettings] = useState<AppSettings>(loaded.settings);
  const [writeProblem, setWriteProblem] = useState<string | null>(null);

  // Written right after loading (replacing invalid stored text, once it is kept
  // aside) and after every change; a refused write is told, the record stays.
  useEffect(() => {
    if (loaded.writable) setWriteProblem(saveSettings(storage, settings));
  }, [storage, loaded, settings]);
  const storageNotice = writeProblem ?? loaded.notice;

  const store = useMemo<SettingsStore>(
    () => ({
      settings,
      updateSetting: (key, value) => setSettings((s) => ({ ...s, [key]: value })),
      updateSettings: (partial) => setSettings((s) => ({ ...s, ...partial })),
      resetSettings: () => setSettings({ ...defaultSettings }),
      storageNotice,
    }),
    [settings, storageNotice],
  );
  return <SettingsContext.Provider value={store}>{children}</SettingsContext.Provider>;
}

export function useSettings(): SettingsStore {
  const store = useContext(SettingsContext);
  if (!store) throw new Error("useSettings must be used within a SettingsProvider");
  return store;
}

/** The store inside a provider, else null: for parts also used on their own. */
export function useSettingsIfProvided(): SettingsStore | null {
  return useContext(SettingsContext);
}
