// General settings of the daily loop: what choosing an entry does beyond the
// clipboard, and what closing the window does.
import { ClipboardPaste, Keyboard, PanelTopClose } from "lucide-react";
import { SettingRow } from "../lib/controls/SettingRow";
import { Switch } from "../lib/controls/Switch";
import type { AppSettings, PasteKey } from "../stores/settings";

type UpdateSetting = <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => void;

export const PASTE_KEYS: { value: PasteKey; label: string }[] = [
  { value: "auto", label: "Automatic" },
  { value: "ctrl+v", label: "Ctrl+V" },
  { value: "ctrl+shift+v", label: "Ctrl+Shift+V" },
  { value: "shift+insert", label: "Shift+Insert" },
];

export function ChoosingRows({
  settings,
  updateSetting,
}: {
  settings: AppSettings;
  updateSetting: UpdateSetting;
}) {
  return (
    <>
      <SettingRow
        icon={ClipboardPaste}
        title="Paste into the app after choosing"
        description="Enter, Ctrl+digit or a double click pastes into the window you came from"
        testId="setting-paste-after-choosing"
      >
        <Switch
          label="Paste into the app after choosing"
          testId="setting-paste-after-choosing-switch"
          checked={settings.pasteAfterChoosing}
          onChange={(v) => updateSetting("pasteAfterChoosing", v)}
        />
      </SettingRow>
      <SettingRow
        icon={Keyboard}
        title="Paste key"
        description="Automatic sends Ctrl+Shift+V to terminals and Ctrl+V elsewhere"
        testId="setting-paste-key"
      >
        <select
          aria-label="Paste key"
          data-testid="setting-paste-key-select"
          value={settings.pasteKey}
          disabled={!settings.pasteAfterChoosing}
          onChange={(e) => updateSetting("pasteKey", e.target.value as PasteKey)}
          className="rounded-md border bg-background px-2 py-1 text-xs disabled:opacity-50"
        >
          {PASTE_KEYS.map(({ value, label }) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </SettingRow>
      <SettingRow
        icon={PanelTopClose}
        title="Keep running in the tray when the window is closed"
        description="Closing the window hides it; Quit Quillory in the tray ends the app"
        testId="setting-close-to-tray"
      >
        <Switch
          label="Keep running in the tray when the window is closed"
          testId="setting-close-to-tray-switch"
          checked={settings.closeToTray}
          onChange={(v) => updateSetting("closeToTray", v)}
        />
      </SettingRow>
    </>
  );
}
