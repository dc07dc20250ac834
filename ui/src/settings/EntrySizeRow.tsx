import { HardDrive } from "lucide-react";
import { SettingRow } from "../lib/controls/SettingRow";
import { Slider } from "../lib/controls/Slider";
import type { AppSettings } from "../stores/settings";

/** Settings → General: the largest copied text the history takes (`maxEntrySize`, MB). */
export function EntrySizeRow({
  value,
  onChange,
}: {
  value: AppSettings["maxEntrySize"];
  onChange: (megabytes: number) => void;
}) {
  return (
    <SettingRow
      icon={HardDrive}
      title="Largest Entry"
      description={`Keep copies of up to ${value} MB`}
      testId="setting-max-entry-size"
    >
      <Slider
        label="Largest Entry"
        testId="setting-max-entry-size-slider"
        value={value}
        min={1}
        max={100}
        step={1}
        onChange={onChange}
      />
    </SettingRow>
  );
}
