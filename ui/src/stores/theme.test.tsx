import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { ThemeProvider, useTheme } from "./ThemeProvider";
import { THEME_STORAGE_KEY } from "./theme";

/** A controllable OS appearance behind window.matchMedia. */
function fakeAppearance(dark: boolean) {
  const listeners = new Set<(e: MediaQueryListEvent) => void>();
  const mql = {
    get matches() {
      return dark;
    },
    media: "(prefers-color-scheme: dark)",
    addEventListener: (_: string, l: (e: MediaQueryListEvent) => void) => listeners.add(l),
    removeEventListener: (_: string, l: (e: MediaQueryListEvent) => void) => listeners.delete(l),
  };
  window.matchMedia = (() => mql) as unknown as typeof window.matchMedia;
  return {
    listeners,
    set(next: boolean) {
      dark = next;
      act(() => listeners.forEach((l) => l({ matches: next } as MediaQueryListEvent)));
    },
  };
}

const wrapper = ({ children }: { children: ReactNode }) => (
  <ThemeProvider>{children}</ThemeProvider>
);

function documentTheme() {
  const root = document.documentElement;
  return {
    rootClasses: ["light", "dark"].filter((c) => root.classList.contains(c)),
    bodyClasses: ["light", "dark"].filter((c) => document.body.classList.contains(c)),
    rootData: root.getAttribute("data-theme"),
    bodyData: document.body.getAttribute("data-theme"),
    bodyBackground: document.body.style.backgroundColor,
  };
}

describe("ThemeProvider", () => {
  const original = window.matchMedia;
  beforeEach(() => {
    document.documentElement.className = "";
    document.body.className = "";
  });
  afterEach(() => {
    window.matchMedia = original;
  });

  it.each<[string, string | null, boolean, string, string]>([
    ["nothing stored follows a light OS", null, false, "system", "light"],
    ["nothing stored follows a dark OS", null, true, "system", "dark"],
    ["stored dark wins over a light OS", "dark", false, "dark", "dark"],
    ["stored light wins over a dark OS", "light", true, "light", "light"],
    ["an unknown stored value reads as system", "purple", true, "system", "dark"],
  ])("%s", (_label, stored, osDark, choice, resolved) => {
    if (stored !== null) localStorage.setItem(THEME_STORAGE_KEY, stored);
    fakeAppearance(osDark);
    const { result } = renderHook(() => useTheme(), { wrapper });
    expect(result.current.theme).toBe(choice);
    expect(result.current.resolvedTheme).toBe(resolved);
    expect(documentTheme()).toMatchObject({
      rootClasses: [resolved],
      bodyClasses: [resolved],
      rootData: resolved,
      bodyData: resolved,
    });
  });

  it("colours the body for each theme", () => {
    fakeAppearance(false);
    const { result } = renderHook(() => useTheme(), { wrapper });
    expect(documentTheme().bodyBackground).toBe("rgb(255, 255, 255)");
    act(() => result.current.setTheme("dark"));
    expect(documentTheme().bodyBackground).toBe("rgb(26, 26, 26)");
    expect(document.body.style.color).toBe("rgb(250, 250, 250)");
  });

  it("follows the OS while the choice is system, and stops listening once it is not", () => {
    const os = fakeAppearance(false);
    const { result } = renderHook(() => useTheme(), { wrapper });
    os.set(true);
    expect(result.current.resolvedTheme).toBe("dark");
    act(() => result.current.setTheme("light"));
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe("light");
    expect(os.listeners.size).toBe(0);
    os.set(false);
    os.set(true);
    expect(result.current.resolvedTheme).toBe("light");
  });

  it("works from memory when the local storage cannot be reached", () => {
    fakeAppearance(false);
    const spy = vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    const { result } = renderHook(() => useTheme(), { wrapper });
    act(() => result.current.setTheme("dark"));
    expect(result.current.resolvedTheme).toBe("dark");
    spy.mockRestore();
  });

  it("works without matchMedia (light)", () => {
    // @ts-expect-error removing the API on purpose
    delete window.matchMedia;
    const { result } = renderHook(() => useTheme(), { wrapper });
    expect(result.current.resolvedTheme).toBe("light");
  });

  it("refuses use outside the provider", () => {
    function Reader() {
      useTheme();
      return null;
    }
    const err = console.error;
    console.error = () => {};
    try {
      expect(() => render(<Reader />)).toThrow("useTheme must be used within a ThemeProvider");
    } finally {
      console.error = err;
    }
  });
});
