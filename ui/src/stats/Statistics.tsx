import { countOf } from "../lib/wording";
import { useMemo } from "react";
import {
  Award,
  Calendar,
  ChartBar,
  ChartLine,
  Clock,
  Copy,
  FileText,
  TrendingUp,
  type LucideIcon,
} from "lucide-react";
import { ToolHeader } from "../lib/controls/ToolHeader";
import type { PanelEntry } from "../stores/entries";
import { barHeight, computeStatistics, mostCopiedText, typeLabel, typeStyle } from "./statistics";

export interface StatisticsProps {
  entries: readonly PanelEntry[];
  /** The clock; injectable for tests. */
  now?: () => Date;
}

function Figure({
  icon: Icon,
  label,
  value,
  testId,
}: {
  icon: LucideIcon;
  label: string;
  value: number;
  testId: string;
}) {
  return (
    <div className="rounded-lg border bg-card p-3">
      <div className="flex items-center gap-1.5 text-xs text-muted-foreground">
        <Icon className="size-3.5" aria-hidden />
        {label}
      </div>
      <div className="text-xl font-semibold" data-testid={testId}>
        {value.toLocaleString()}
      </div>
    </div>
  );
}

/** The drawer's statistics tool: figures of the history held in memory. */
export function Statistics({ entries, now = () => new Date() }: StatisticsProps) {
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the clock is read, not followed
  const stats = useMemo(() => computeStatistics(entries, now()), [entries]);
  const largest = Math.max(1, ...stats.lastSevenDays.map((d) => d.count));

  return (
    <div className="flex h-full flex-col overflow-y-auto" data-testid="stats-panel">
      <ToolHeader
        icon={ChartBar}
        accent="from-violet-500 to-purple-600"
        title="Statistics"
        subtitle="Your clipboard usage analytics"
      />

      <div className="space-y-4 p-4">
        <div className="rounded-lg border bg-card p-4">
          <div className="flex items-center gap-1.5 text-sm font-medium">
            <Award className="size-4 text-violet-500" aria-hidden />
            Productivity Score
          </div>
          <div className="text-4xl font-bold text-violet-500" data-testid="stats-score">
            {stats.productivityScore}
          </div>
          <div className="mt-2 h-2 overflow-hidden rounded-full bg-muted">
            <div
              className="h-full rounded-full bg-violet-500"
              style={{ width: `${stats.productivityScore}%` }}
            />
          </div>
        </div>

        <div className="grid grid-cols-2 gap-2">
          <Figure
            icon={FileText}
            label="Total Items"
            value={stats.totalItems}
            testId="stats-total"
          />
          <Figure icon={Calendar} label="Today" value={stats.today} testId="stats-today" />
          <Figure icon={TrendingUp} label="This Week" value={stats.thisWeek} testId="stats-week" />
          <Figure
            icon={Copy}
            label="Total Copies"
            value={stats.totalCopies}
            testId="stats-copies"
          />
        </div>

        <section>
          <h4 className="mb-2 text-sm font-medium">Last 7 Days</h4>
          <div className="flex items-end justify-between gap-1" data-testid="stats-days">
            {stats.lastSevenDays.map((day, i) => (
              <div key={i} className="flex flex-1 flex-col items-center gap-1">
                <div className="flex h-16 w-full items-end">
                  <div
                    className="w-full rounded-t bg-gradient-to-t from-violet-500 to-purple-400"
                    style={{ height: `${barHeight(day.count, largest)}px` }}
                    title={countOf(day.count, "item")}
                    data-testid="stats-day-bar"
                  />
                </div>
                <span className="text-[10px] text-muted-foreground">{day.label}</span>
              </div>
            ))}
          </div>
        </section>

        <section>
          <h4 className="mb-2 text-sm font-medium">Content Types</h4>
          <ul className="space-y-2" data-testid="stats-types">
            {stats.contentTypes.map((t) => {
              const style = typeStyle(t.type);
              return (
                <li key={t.type} className="space-y-1">
                  <div className="flex items-center gap-2 text-sm">
                    <span
                      className={`flex size-5 items-center justify-center rounded text-[9px] text-white ${style.color}`}
                      aria-hidden
                    >
                      {style.glyph}
                    </span>
                    <span className="flex-1">{typeLabel(t.type)}</span>
                    <span className="text-xs text-muted-foreground">
                      {t.count} ({t.share}%)
                    </span>
                  </div>
                  <div className="h-1 overflow-hidden rounded-full bg-muted">
                    <div className={`h-full ${style.color}`} style={{ width: `${t.share}%` }} />
                  </div>
                </li>
              );
            })}
          </ul>
        </section>

        <section>
          <h4 className="mb-2 text-sm font-medium">Content Size</h4>
          <div className="grid grid-cols-2 gap-2">
            <div className="rounded-lg border bg-card p-3">
              <div className="text-xs text-muted-foreground">Total Characters</div>
              <div className="font-semibold" data-testid="stats-characters">
                {stats.totalCharacters.toLocaleString()}
              </div>
            </div>
            <div className="rounded-lg border bg-card p-3">
              <div className="text-xs text-muted-foreground">Average Length</div>
              <div className="font-semibold" data-testid="stats-average">
                {stats.averageLength.toLocaleString()}
              </div>
            </div>
          </div>
        </section>

        {stats.totalItems > 0 && (
          <section>
            <h4 className="mb-2 flex items-center gap-1.5 text-sm font-medium">
              <Clock className="size-4" aria-hidden />
              Most Copied
            </h4>
            <ol className="space-y-1" data-testid="stats-most-copied">
              {stats.mostCopied.map((e, i) => (
                <li key={e.id} className="flex items-center gap-2 text-sm">
                  <span className="w-6 text-xs text-muted-foreground">#{i + 1}</span>
                  {/* `content` is the shown form: a secret arrives masked. */}
                  <span className="min-w-0 flex-1 truncate font-mono text-xs">
                    {mostCopiedText(e.content)}
                  </span>
                  <span className="text-xs font-medium">{e.accessCount}x</span>
                </li>
              ))}
            </ol>
          </section>
        )}

        {stats.totalItems === 0 && (
          <div className="flex flex-col items-center py-6 text-center" data-testid="stats-empty">
            <ChartLine className="mb-2 size-8 text-muted-foreground" aria-hidden />
            <p className="text-sm font-medium">No data yet</p>
            <p className="text-xs text-muted-foreground">Start copying to see your stats</p>
          </div>
        )}
      </div>
    </div>
  );
}
