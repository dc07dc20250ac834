import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import {
  applyTheme,
  DARK_QUERY,
  loadThemeChoice,
  resolveTheme,
  systemPrefersDark,
  THEME_STORAGE_KEY,
  type ThemeName,
  type ThemeChoice,
} from "./theme";
import { browserStorage } from "./settings";

export interface ThemeStore {
  theme: ThemeChoice;
  setTheme(choice: ThemeChoice): void;
  resolvedTheme: ThemeName;
}

const ThemeContext = createContext<ThemeStore | null>(null);

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [storage] = useState(browserStorage);
  const [theme, setChoice] = useState<ThemeChoice>(() => loadThemeChoice(storage));
  const [prefersDark, setPrefersDark] = useState(() => systemPrefersDark());
  const resolvedTheme = resolveTheme(theme, prefersDark);

  // Listen to the OS appearance only while the choice follows it.
  useEffect(() => {
    if (theme !== "system" || typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(DARK_QUERY);
    setPrefersDark(query.matches);
    const onChange = (e: MediaQueryListEvent) => setPrefersDark(e.matches);
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }, [theme]);

  useEffect(() => applyTheme(document, resolvedTheme), [resolvedTheme]);

  const store = useMemo<ThemeStore>(
    () => ({
      theme,
      resolvedTheme,
      setTheme: (choice) => {
        setChoice(choice);
        try {
          storage.setItem(THEME_STORAGE_KEY, choice);
        } catch {
          // Kept in memory only.
        }
      },
    }),
    [theme, resolvedTheme, storage],
  );
  return <ThemeContext.Provider value={store}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeStore {
  const store = useContext(ThemeContext);
  if (!store) throw new Error("useTheme must be used within a ThemeProvider");
  return store;
}
