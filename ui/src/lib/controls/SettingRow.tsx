import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";

export interface SettingRowProps {
  icon: LucideIcon;
  title: string;
  description?: ReactNode;
  children: ReactNode;
  testId?: string;
}

/** One preference: icon, title, optional description, and its control at the right. */
export function SettingRow({ icon: Icon, title, description, children, testId }: SettingRowProps) {
  return (
    <div data-testid={testId} className="flex items-center gap-3 border-b py-3 last:border-b-0">
      <Icon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
      <div className="min-w-0 flex-1">
        <div className="text-sm font-medium">{title}</div>
        {description !== undefined && (
          <div
            data-testid={testId ? `${testId}-description` : undefined}
            className="text-xs text-muted-foreground"
          >
            {description}
          </div>
        )}
      </div>
      <div className="shrink-0">{children}</div>
    </div>
  );
}
