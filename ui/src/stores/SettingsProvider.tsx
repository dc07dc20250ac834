import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import {
  browserStorage,
  defaultSettings,
  loadSettings,
  saveSettings,
  type AppSettings,
  type StringStorage,
} from "./settings";

export interface SettingsStore {
  settings: AppSettings;
  updateSetting<K extends keyof AppSettings>(key: K, value: AppSettings[K]): void;
  updateSettings(partial: Partial<AppSettings>): void;
  resetSettings(): void;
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
  const [settings, setSettings] = useState<AppSettings>(() => loadSettings(storage));

  // Written right after loading (replacing invalid stored text) and after every change.
  useEffect(() => saveSettings(storage, settings), [storage, settings]);

  const store = useMemo<SettingsStore>(
    () => ({
      settings,
      updateSetting: (key, value) => setSettings((s) => ({ ...s, [key]: value })),
      updateSettings: (partial) => setSettings((s) => ({ ...s, ...partial })),
      resetSettings: () => setSettings({ ...defaultSettings }),
    }),
    [settings],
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
