import { useSettings } from "../stores/SettingsProvider";
import { useModelServer, type ModelServer } from "../ai";
import { useMotionSetting } from "../lib/controls/motion";
import { useLaunchAtLogin, type LaunchAtLogin } from "./useLaunchAtLogin";
import { useCloseToTray } from "./useCloseToTray";

/** What the settings do beyond their window, handed to it when it opens. */
export interface WindowSettings {
  modelServer: ModelServer;
  launch: LaunchAtLogin;
}

/**
 * The settings that act from the start, whether or not the settings window was
 * ever opened: the model server the core uses (before any AI client's first
 * request), the animations switch, launch at login read from the desktop, and
 * what closing the window does.
 * The main window holds this; the settings window itself loads later.
 */
export function useWindowSettings(): WindowSettings {
  const { settings, updateSetting } = useSettings();
  const modelServer = useModelServer(settings);
  const launch = useLaunchAtLogin(settings.launchAtLogin, (enabled) =>
    updateSetting("launchAtLogin", enabled),
  );
  useMotionSetting(settings.animationsEnabled);
  useCloseToTray(settings.closeToTray);
  return { modelServer, launch };
}
