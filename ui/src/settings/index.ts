// The settings window and its pages.
import { lazyView } from "../lib/lazyView";
import type { SettingsProps } from "./Settings";

/** Not on the first screen: loaded on first use. */
export const Settings = lazyView<SettingsProps>(() => import("./Settings").then((m) => m.Settings));
export { useWindowSettings, type WindowSettings } from "./useWindowSettings";
export type { ShortcutControl } from "./ShortcutRecorder";
