import { StorageProblems } from "../lib/controls/StorageProblems";
import { useSettings } from "../stores/SettingsProvider";

/** Tells, in the settings window, that the settings could not be read or saved. */
export function StorageNotice() {
  const { storageNotice } = useSettings();
  return (
    <StorageProblems
      notices={storageNotice === null ? [] : [storageNotice]}
      testId="settings-storage-problem"
    />
  );
}
