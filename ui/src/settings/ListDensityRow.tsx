import { Rows3 } from "lucide-react";
import { SettingRow } from "../lib/controls/SettingRow";
import type { ListDensity } from "../stores/settings";

const CHOICES: { value: ListDensity; label: string }[] = [
  { value: "comfortable", label: "Comfortable" },
  { value: "compact", label: "Compact" },
];

/** How much of the history one screen shows: summaries with their text, or one line a row. */
export function ListDensityRow({
  density,
  onChange,
}: {
  density: ListDensity;
  onChange: (density: ListDensity) => void;
}) {
  return (
    <SettingRow
      icon={Rows3}
      title="List Density"
      description={
        density === "compact"
          ? "One line a row: the most entries on one screen"
          : "Each row shows its type, its text and where it came from"
      }
      testId="setting-list-density"
    >
      <div role="group" aria-label="List Density" className="flex rounded-md border p-0.5">
        {CHOICES.map(({ value, label }) => (
          <button
            key={value}
            type="button"
            data-testid={`setting-list-density-${value}`}
            aria-pressed={density === value}
            onClick={() => onChange(value)}
            className={`rounded px-2 py-0.5 text-xs font-medium ${
              density === value ? "bg-primary text-primary-foreground" : "hover:bg-accent"
            }`}
          >
            {label}
          </button>
        ))}
      </div>
    </SettingRow>
  );
}
