import {
  Clipboard,
  Clock,
  ExternalLink,
  Eye,
  Heart,
  Keyboard,
  Layers,
  LayoutList,
  ListOrdered,
  Monitor,
  Moon,
  Power,
  Shield,
  ShieldCheck,
  Sparkles,
  Sun,
  Trash2,
  Wand,
  type LucideIcon,
} from "lucide-react";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import { opener } from "../lib/native";
import { formatAccelerator } from "../lib/keyNames";
import type { AppSettings } from "../stores/settings";
import type { ThemeName, ThemeChoice } from "../stores/theme";
import { SettingRow } from "../lib/controls/SettingRow";
import { Slider } from "../lib/controls/Slider";
import { Switch } from "../lib/controls/Switch";
import type { LaunchAtLogin } from "./useLaunchAtLogin";
import { ShortcutRecorder, type ShortcutControl } from "./ShortcutRecorder";
import { ChoosingRows } from "./ChoosingRows";
import { EntrySizeRow } from "./EntrySizeRow";
import { ListDensityRow } from "./ListDensityRow";
import { KeptHistoryRow } from "./KeptHistoryRow";
import { useSettings } from "../stores/SettingsProvider";
import { DisplayModeRow } from "./DisplayModeRow";

type UpdateSetting = <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => void;

export const SOURCE_URL = "https://github.com/quillory/quillory";
export const UPDATES_URL = "https://x.com/quillory";
declare const __QUILLORY_VERSION__: string;
/** From CMake's project version, through the build's define. */
export const APP_VERSION = __QUILLORY_VERSION__;

function PageHeading({ children }: { children: string }) {
  return <h3 className="mb-2 text-base font-semibold">{children}</h3>;
}

export function GeneralPage({
  settings,
  updateSetting,
  launch,
  shortcut,
}: {
  settings: AppSettings;
  updateSetting: UpdateSetting;
  launch: LaunchAtLogin;
  /** The main window's hold on the toggle shortcut; without it the key cap only shows it. */
  shortcut?: ShortcutControl;
}) {
  return (
    <div data-testid="settings-page-general">
      <PageHeading>General Settings</PageHeading>
      <SettingRow
        icon={Power}
        title="Launch at Login"
        testId="setting-launch-at-login"
        description={
          <>
            Start Quillory when you log in
            {launch.error !== "" && (
              <span
                data-testid="setting-launch-at-login-error"
                role="alert"
                className="block text-red-600 dark:text-red-400"
              >
                {`Could not change launch at login: ${launch.error}`}
              </span>
            )}
          </>
        }
      >
        <Switch
          label="Launch at Login"
          testId="setting-launch-at-login-switch"
          checked={settings.launchAtLogin}
          disabled={launch.busy}
          onChange={(v) => void launch.set(v)}
        />
      </SettingRow>
      <SettingRow
        icon={Keyboard}
        title="Global Shortcut"
        description={
          <>
            Keyboard shortcut to open the app
            {shortcut && shortcut.error !== "" && (
              <span
                data-testid="setting-global-shortcut-error"
                role="alert"
                className="block text-red-600 dark:text-red-400"
              >
                {shortcut.error}
              </span>
            )}
          </>
        }
        testId="setting-global-shortcut"
      >
        {shortcut ? (
          <ShortcutRecorder accelerator={settings.globalShortcut} control={shortcut} />
        ) : (
          <kbd className="rounded-md border bg-muted px-2 py-1 font-mono text-xs">
            {formatAccelerator(settings.globalShortcut, { spaced: true })}
          </kbd>
        )}
      </SettingRow>
      <SettingRow
        icon={ListOrdered}
        title="History Size"
        description={`Keep up to ${settings.maxHistorySize} items`}
        testId="setting-history-size"
      >
        <Slider
          label="History Size"
          testId="setting-history-size-slider"
          value={settings.maxHistorySize}
          min={100}
          max={1000}
          step={100}
          onChange={(v) => updateSetting("maxHistorySize", v)}
        />
      </SettingRow>
      <SettingRow
        icon={Clock}
        title="Polling Interval"
        description={`Check clipboard every ${settings.clipboardPollingInterval}ms`}
        testId="setting-polling-interval"
      >
        <Slider
          label="Polling Interval"
          testId="setting-polling-interval-slider"
          value={settings.clipboardPollingInterval}
          min={250}
          max={2000}
          step={250}
          onChange={(v) => updateSetting("clipboardPollingInterval", v)}
        />
      </SettingRow>
      <EntrySizeRow
        value={settings.maxEntrySize}
        onChange={(v) => updateSetting("maxEntrySize", v)}
      />
      <SettingRow
        icon={Eye}
        title="Show Preview"
        description="Display preview pane for selected items"
        testId="setting-show-preview"
      >
        <Switch
          label="Show Preview"
          testId="setting-show-preview-switch"
          checked={settings.showPreview}
          onChange={(v) => updateSetting("showPreview", v)}
        />
      </SettingRow>
      <ChoosingRows settings={settings} updateSetting={updateSetting} />
      <DisplayModeRow />
    </div>
  );
}

const THEMES: { value: ThemeChoice; label: string; icon: LucideIcon }[] = [
  { value: "light", label: "Light", icon: Sun },
  { value: "dark", label: "Dark", icon: Moon },
  { value: "system", label: "System", icon: Monitor },
];

export function AppearancePage({
  settings,
  updateSetting,
  theme,
  resolvedTheme,
  setTheme,
}: {
  settings: AppSettings;
  updateSetting: UpdateSetting;
  theme: ThemeChoice;
  resolvedTheme: ThemeName;
  setTheme: (choice: ThemeChoice) => void;
}) {
  return (
    <div data-testid="settings-page-appearance">
      <PageHeading>Appearance</PageHeading>
      <div className="border-b pb-3">
        <div className="mb-2 text-sm font-medium">Theme</div>
        <div className="grid grid-cols-3 gap-2">
          {THEMES.map(({ value, label, icon: Icon }) => (
            <button
              key={value}
              type="button"
              data-testid={`theme-${value}`}
              aria-pressed={theme === value}
              onClick={() => setTheme(value)}
              className={`flex flex-col items-center gap-1 rounded-lg border-2 p-2 text-xs hover:bg-accent ${
                theme === value ? "border-primary" : "border-transparent bg-muted"
              }`}
            >
              <Icon className="size-4" aria-hidden />
              {label}
            </button>
          ))}
        </div>
        <p data-testid="theme-current" className="mt-2 text-xs text-muted-foreground">
          {`Current: ${resolvedTheme === "dark" ? "Dark" : "Light"} mode`}
        </p>
      </div>
      <ListDensityRow
        density={settings.listDensity}
        onChange={(v) => updateSetting("listDensity", v)}
      />
      <SettingRow
        icon={LayoutList}
        title="Compact Mode"
        description="Use smaller item heights for more content"
        testId="setting-compact-mode"
      >
        <Switch
          label="Compact Mode"
          testId="setting-compact-mode-switch"
          checked={settings.compactMode}
          onChange={(v) => updateSetting("compactMode", v)}
        />
      </SettingRow>
      <SettingRow
        icon={Wand}
        title="Animations"
        description="Enable smooth animations and transitions"
        testId="setting-animations"
      >
        <Switch
          label="Animations"
          testId="setting-animations-switch"
          checked={settings.animationsEnabled}
          onChange={(v) => updateSetting("animationsEnabled", v)}
        />
      </SettingRow>
    </div>
  );
}

/**
 * Masking always applies and, unless Keep History says otherwise, the history
 * never outlives the app, so these two rows state what holds rather than offer
 * a choice that would change nothing.
 */
export const AUTO_MASK_DESCRIPTION =
  "API keys, tokens, etc. are always detected and masked; reveal one in the preview";
export const CLEAR_ON_QUIT_DESCRIPTION =
  "The history is kept in memory only and is always gone when Quillory closes";
export const CLEAR_ON_QUIT_KEPT_DESCRIPTION =
  "Keep History below decides what outlives quitting; the rest is gone when Quillory closes";

export function PrivacyPage({ onClearHistory }: { onClearHistory: () => void }) {
  const memoryOnly = useSettings().settings.keepHistory === "off";
  return (
    <div data-testid="settings-page-privacy">
      <PageHeading>Privacy & Security</PageHeading>
      <div className="mb-2 flex gap-2 rounded-lg border border-green-500/30 bg-green-500/10 p-3">
        <ShieldCheck className="mt-0.5 size-4 shrink-0 text-green-500" aria-hidden />
        <div>
          <div className="text-sm font-medium text-green-700 dark:text-green-300">
            Your data stays local
          </div>
          <div className="text-xs text-muted-foreground">
            Your clipboard history stays on this device. Texts go to the model server on this
            machine, or to a remote one only after you confirmed its address.
          </div>
        </div>
      </div>
      <SettingRow
        icon={Shield}
        title="Auto-Mask Secrets"
        description={AUTO_MASK_DESCRIPTION}
        testId="setting-auto-mask"
      >
        <Switch
          label="Auto-Mask Secrets"
          testId="setting-auto-mask-switch"
          checked
          disabled
          onChange={() => {}}
        />
      </SettingRow>
      <SettingRow
        icon={Trash2}
        title="Clear on Quit"
        description={memoryOnly ? CLEAR_ON_QUIT_DESCRIPTION : CLEAR_ON_QUIT_KEPT_DESCRIPTION}
        testId="setting-clear-on-quit"
      >
        <Switch
          label="Clear on Quit"
          testId="setting-clear-on-quit-switch"
          checked={memoryOnly}
          disabled
          onChange={() => {}}
        />
      </SettingRow>
      <KeptHistoryRow />
      <div className="mt-2 border-t pt-4">
        <button
          type="button"
          data-testid="settings-clear-history"
          onClick={onClearHistory}
          className="flex items-center gap-2 rounded-md border border-red-500/50 px-3 py-1.5 text-sm text-red-600 hover:bg-red-500/10 dark:text-red-400"
        >
          <Trash2 className="size-4" aria-hidden />
          Clear All History
        </button>
      </div>
    </div>
  );
}

const FIGURES: { icon: LucideIcon; value: string; label: string }[] = [
  // What the detectors recognise: eleven content types and 41 secret patterns.
  { icon: Layers, value: "11", label: "Content Types" },
  { icon: Shield, value: "41", label: "Secret Patterns" },
  { icon: Sparkles, value: "4", label: "AI Features" },
  { icon: Heart, value: "Love", label: "Made with" },
];

function LinkButton({ testId, url, children }: { testId: string; url: string; children: string }) {
  return (
    <button
      type="button"
      data-testid={testId}
      onClick={() => opener.open(url).catch(() => {})}
      className="flex w-full items-center justify-center gap-2 rounded-lg border px-3 py-2 text-sm hover:bg-accent"
    >
      {children}
      <ExternalLink className="size-3.5" aria-hidden />
    </button>
  );
}

export function AboutPage() {
  return (
    <div data-testid="settings-page-about" className="space-y-4 text-center">
      <div className="flex flex-col items-center gap-1.5">
        <div className="relative flex size-16 items-center justify-center rounded-2xl bg-gradient-to-br from-purple-500 to-blue-500 text-white">
          {/* Drawn, not the emoji: many Linux desktops have no colour emoji font. */}
          <Clipboard className="size-8" strokeWidth={1.75} aria-hidden />
          <span className="absolute -bottom-1 -right-1 rounded-full bg-card p-0.5">
            <AnimatedIcon name="ai-sparkle" className="size-4" />
          </span>
        </div>
        <div className="text-lg font-bold">Quillory</div>
        <div className="text-xs text-muted-foreground">
          The clipboard that understands what you copy
        </div>
        <div className="flex gap-1.5">
          <span className="rounded-full bg-muted px-2 py-0.5 text-[10px] font-medium">{`v${APP_VERSION}`}</span>
          <span className="rounded-full bg-purple-500/10 px-2 py-0.5 text-[10px] font-medium text-purple-700 dark:text-purple-300">
            AI Powered
          </span>
        </div>
      </div>
      <div className="grid grid-cols-2 gap-2">
        {FIGURES.map(({ icon: Icon, value, label }) => (
          <div key={label} className="flex flex-col items-center rounded-lg bg-muted p-2">
            <Icon className="size-4 text-muted-foreground" aria-hidden />
            <div className="text-sm font-bold">{value}</div>
            <div className="text-[11px] text-muted-foreground">{label}</div>
          </div>
        ))}
      </div>
      <div className="space-y-2">
        <LinkButton testId="about-source" url={SOURCE_URL}>
          View on GitHub
        </LinkButton>
        <LinkButton testId="about-updates" url={UPDATES_URL}>
          Follow for Updates
        </LinkButton>
      </div>
      <p className="border-t pt-3 text-[10px] text-muted-foreground">
        Quillory keeps your clipboard history on this device. The model server runs on your own
        machine; a remote one is used only after you confirmed its address.
      </p>
    </div>
  );
}
