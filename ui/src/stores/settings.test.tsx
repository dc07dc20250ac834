import { describe, expect, it, vi } from "vitest";
import { act, render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import {
  defaultSettings,
  loadSettings,
  SETTINGS_STORAGE_KEY,
  type StringStorage,
} from "./settings";
import { SettingsProvider, useSettings } from "./SettingsProvider";
import { memoryStorage as toolStorage } from "../test/tools";

function memoryStorage(initial?: string): StringStorage & { value: string | null } {
  const store = {
    value: initial ?? null,
    getItem: (key: string) => (key === SETTINGS_STORAGE_KEY ? store.value : null),
    setItem: (key: string, value: string) => {
      if (key === SETTINGS_STORAGE_KEY) store.value = value;
    },
  };
  return store;
}

describe("loadSettings", () => {
  it.each<[string, string | undefined, Record<string, unknown>]>([
    ["nothing stored", undefined, { ...defaultSettings }],
    ["empty text", "", { ...defaultSettings }],
    ["text that is not JSON", "{oops", { ...defaultSettings }],
    ["JSON that is not an object", "[1,2]", { ...defaultSettings }],
    ["JSON null", "null", { ...defaultSettings }],
    ["a partial record", '{"maxHistorySize":200}', { ...defaultSettings, maxHistorySize: 200 }],
    ["a member the defaults lack is kept", '{"future":1}', { ...defaultSettings, future: 1 }],
    [
      "a stored list replaces the default whole",
      '{"excludedApps":["Vault"]}',
      { ...defaultSettings, excludedApps: ["Vault"] },
    ],
    [
      "values are not validated",
      '{"clipboardPollingInterval":"fast"}',
      { ...defaultSettings, clipboardPollingInterval: "fast" },
    ],
  ])("%s", (_label, stored, expected) => {
    expect(loadSettings(memoryStorage(stored))).toEqual(expected);
  });

  it("gives the defaults when the storage cannot be read", () => {
    const broken: StringStorage = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {},
    };
    expect(loadSettings(broken)).toEqual(defaultSettings);
  });
});

describe("SettingsProvider", () => {
  const wrapperWith = (storage: StringStorage) =>
    function Wrapper({ children }: { children: ReactNode }) {
      return <SettingsProvider storage={storage}>{children}</SettingsProvider>;
    };

  it("writes the defaults at the first start", () => {
    const storage = memoryStorage();
    renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
    expect(JSON.parse(storage.value!)).toEqual(defaultSettings);
  });

  it("replaces invalid stored text with the defaults at once", () => {
    const storage = memoryStorage("not json");
    renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
    expect(JSON.parse(storage.value!)).toEqual(defaultSettings);
  });

  it("keeps invalid stored text aside before the defaults replace it, and tells", () => {
    const storage = toolStorage(SETTINGS_STORAGE_KEY, "not json");
    const { result } = renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
    expect(storage.map.get(`${SETTINGS_STORAGE_KEY}.unreadable`)).toBe("not json");
    expect(JSON.parse(storage.map.get(SETTINGS_STORAGE_KEY)!)).toEqual(defaultSettings);
    expect(result.current.storageNotice).toBe(
      'Stored settings could not be read: the text is kept under "quillory-settings.unreadable"',
    );
  });

  it.each([
    ["full", new DOMException("quota", "QuotaExceededError"), "storage is full"],
    ["failing", new Error("I/O"), "storage is unavailable"],
  ])(
    "tells of a write %s storage refuses; the record in memory stays in force",
    (_n, error, problem) => {
      const storage = toolStorage();
      const { result } = renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
      expect(result.current.storageNotice).toBeNull();
      storage.setItem = () => {
        throw error;
      };
      act(() => result.current.updateSetting("maxHistorySize", 800));
      expect(result.current.settings.maxHistorySize).toBe(800);
      expect(result.current.storageNotice).toBe(`Settings not saved: ${problem}`);
    },
  );

  it("adds a missing member to storage by the start-up save", () => {
    const storage = memoryStorage('{"maxHistorySize":300}');
    const { result } = renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
    expect(result.current.settings.clipboardPollingInterval).toBe(500);
    expect(JSON.parse(storage.value!).clipboardPollingInterval).toBe(500);
  });

  it("updates one member, several members, and resets dropping unknown members", () => {
    const storage = memoryStorage('{"future":true,"maxHistorySize":900}');
    const { result } = renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
    const first = result.current.settings;
    act(() => result.current.updateSetting("compactMode", true));
    expect(result.current.settings).not.toBe(first);
    expect(result.current.settings).toMatchObject({
      compactMode: true,
      maxHistorySize: 900,
      future: true,
    });
    act(() => result.current.updateSettings({ aiEnabled: false, ollamaModel: "m" }));
    expect(JSON.parse(storage.value!)).toMatchObject({
      aiEnabled: false,
      ollamaModel: "m",
      compactMode: true,
    });
    act(() => result.current.resetSettings());
    expect(result.current.settings).toEqual(defaultSettings);
    expect(JSON.parse(storage.value!)).toEqual(defaultSettings);
  });

  it("goes on in memory when the storage refuses writes", () => {
    const storage: StringStorage = {
      getItem: () => null,
      setItem: () => {
        throw new Error("quota");
      },
    };
    const { result } = renderHook(() => useSettings(), { wrapper: wrapperWith(storage) });
    act(() => result.current.updateSetting("maxHistorySize", 100));
    expect(result.current.settings.maxHistorySize).toBe(100);
  });

  it("works from memory when the local storage cannot be reached", () => {
    const spy = vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    const { result } = renderHook(() => useSettings(), { wrapper: SettingsProvider });
    expect(result.current.settings).toEqual(defaultSettings);
    act(() => result.current.updateSetting("maxHistorySize", 300));
    expect(result.current.settings.maxHistorySize).toBe(300);
    spy.mockRestore();
  });

  it("refuses use outside the provider", () => {
    function Reader() {
      useSettings();
      return null;
    }
    const err = console.error;
    console.error = () => {};
    try {
      expect(() => render(<Reader />)).toThrow(
        "useSettings must be used within a SettingsProvider",
      );
    } finally {
      console.error = err;
    }
  });
});
