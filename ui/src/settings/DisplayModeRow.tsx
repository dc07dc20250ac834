import { useEffect, useState } from "react";
import { MonitorSmartphone } from "lucide-react";
import { display, type DisplayMode } from "../lib/native";
import { SettingRow } from "../lib/controls/SettingRow";

export const DISPLAY_MODE_TEXT: Record<DisplayMode, { label: string; description: string }> = {
  wayland: {
    label: "Wayland",
    description:
      "Through the compositor: copies made in every app are seen, also while Quillory is hidden",
  },
  xwayland: {
    label: "XWayland",
    description:
      "X11 inside a Wayland session: copies made in Wayland apps are seen only while Quillory has the focus",
  },
  x11: { label: "X11", description: "Copies made in every app are seen" },
};

/** Settings → General: the display session the app runs in, and what that misses. */
export function DisplayModeRow() {
  const [mode, setMode] = useState<DisplayMode | null>(null);
  useEffect(() => {
    let current = true;
    display.mode().then(
      (value) => {
        if (current) setMode(value);
      },
      () => {},
    );
    return () => {
      current = false;
    };
  }, []);
  if (mode === null) return null;
  const { label, description } = DISPLAY_MODE_TEXT[mode];
  return (
    <SettingRow
      icon={MonitorSmartphone}
      title="Display Session"
      description={description}
      testId="setting-display-mode"
    >
      <span
        data-testid="setting-display-mode-value"
        className="rounded-md border bg-muted px-2 py-1 text-xs"
      >
        {label}
      </span>
    </SettingRow>
  );
}
