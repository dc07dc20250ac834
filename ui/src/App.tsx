import { ErrorBoundary } from "./lib/ErrorBoundary";
import { ThemeProvider } from "./stores/ThemeProvider";
import { SettingsProvider } from "./stores/SettingsProvider";
import { HistoryProvider } from "./stores/HistoryProvider";
import { ClipboardApp } from "./history";

/** Root of the UI: stores nest theme, then settings, then history, around the main window. */
export function App() {
  return (
    <ErrorBoundary>
      <ThemeProvider>
        <SettingsProvider>
          <HistoryProvider>
            <ClipboardApp />
          </HistoryProvider>
        </SettingsProvider>
      </ThemeProvider>
    </ErrorBoundary>
  );
}
