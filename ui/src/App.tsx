import { ErrorBoundary } from "./lib/ErrorBoundary";
import { ThemeProvider } from "./stores/ThemeProvider";
import { SettingsProvider } from "./stores/SettingsProvider";
import { HistoryProvider } from "./stores/HistoryProvider";
import { KeptHistoryProvider } from "./stores/KeptHistoryProvider";
import { ClipboardApp } from "./history";
import { ModelAvailabilityProvider } from "./ai";

/**
 * Root of the UI: stores nest theme, then settings, then the model probe, then
 * history (with what it keeps across restarts), around the main window.
 */
export function App() {
  return (
    <ErrorBoundary>
      <ThemeProvider>
        <SettingsProvider>
          <ModelAvailabilityProvider>
            <HistoryProvider>
              <KeptHistoryProvider>
                <ClipboardApp />
              </KeptHistoryProvider>
            </HistoryProvider>
          </ModelAvailabilityProvider>
        </SettingsProvider>
      </ThemeProvider>
    </ErrorBoundary>
  );
}
