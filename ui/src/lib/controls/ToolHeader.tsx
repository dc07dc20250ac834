import type { LucideIcon } from "lucide-react";

export interface ToolHeaderProps {
  icon: LucideIcon;
  /** Tailwind gradient stops of the icon's tile. */
  accent: string;
  title: string;
  subtitle: string;
}

/** The head of a drawer tool's panel: its icon on a small tile, a title and a line below. */
export function ToolHeader({ icon: Icon, accent, title, subtitle }: ToolHeaderProps) {
  return (
    <div className="flex shrink-0 items-center gap-2.5 border-b px-4 py-3">
      <div
        className={`flex size-8 items-center justify-center rounded-lg bg-gradient-to-br ${accent}`}
      >
        <Icon className="size-4 text-white" aria-hidden />
      </div>
      <div>
        <h3 className="text-sm font-semibold">{title}</h3>
        <p className="text-xs text-muted-foreground">{subtitle}</p>
      </div>
    </div>
  );
}
