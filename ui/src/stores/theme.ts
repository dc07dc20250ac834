// Theme choice and its effect on the document. The choice is stored as a bare
// string; "system" follows the OS appearance for as long as it is chosen.

export type ThemeName = "light" | "dark";
/** What the user picks: a theme, or "system" to follow the OS appearance. */
export type ThemeChoice = ThemeName | "system";

export const THEME_STORAGE_KEY = "quillory-theme";
export const DARK_QUERY = "(prefers-color-scheme: dark)";

const BODY_COLOURS: Record<ThemeName, { background: string; color: string }> = {
  dark: { background: "#1a1a1a", color: "#fafafa" },
  light: { background: "#ffffff", color: "#1a1a1a" },
};

/** The stored choice; anything other than the three names reads as "system". */
export function loadThemeChoice(storage: { getItem(key: string): string | null }): ThemeChoice {
  let stored: string | null = null;
  try {
    stored = storage.getItem(THEME_STORAGE_KEY);
  } catch {
    stored = null;
  }
  return stored === "light" || stored === "dark" || stored === "system" ? stored : "system";
}

export function systemPrefersDark(win: Window = window): boolean {
  return typeof win.matchMedia === "function" && win.matchMedia(DARK_QUERY).matches;
}

export function resolveTheme(choice: ThemeChoice, prefersDark: boolean): ThemeName {
  if (choice === "system") return prefersDark ? "dark" : "light";
  return choice;
}

export function applyTheme(doc: Document, theme: ThemeName): void {
  for (const el of [doc.documentElement, doc.body]) {
    el.classList.remove("light", "dark");
    el.classList.add(theme);
    el.setAttribute("data-theme", theme);
  }
  doc.body.style.backgroundColor = BODY_COLOURS[theme].background;
  doc.body.style.color = BODY_COLOURS[theme].color;
}
