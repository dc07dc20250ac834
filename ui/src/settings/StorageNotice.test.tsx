import { describe, expect, it } from "vitest";
import { act, render, screen } from "@testing-library/react";
import { SettingsProvider, useSettings } from "../stores/SettingsProvider";
import { SETTINGS_STORAGE_KEY } from "../stores/settings";
import { memoryStorage } from "../test/tools";
import { StorageNotice } from "./StorageNotice";

let store: ReturnType<typeof useSettings> | null = null;
function Probe() {
  store = useSettings();
  return <StorageNotice />;
}

describe("StorageNotice", () => {
  it("says nothing while the settings are kept, and tells of a write storage refuses", () => {
    const storage = memoryStorage(SETTINGS_STORAGE_KEY, '{"maxHistorySize":300}');
    render(
      <SettingsProvider storage={storage}>
        <Probe />
      </SettingsProvider>,
    );
    expect(screen.queryByTestId("settings-storage-problem")).toBeNull();
    storage.setItem = () => {
      throw new DOMException("quota", "QuotaExceededError");
    };
    act(() => store!.updateSetting("maxHistorySize", 900));
    expect(screen.getByTestId("settings-storage-problem")).toHaveTextContent(
      "Settings not saved: storage is full",
    );
    expect(store!.settings.maxHistorySize).toBe(900);
  });
});
