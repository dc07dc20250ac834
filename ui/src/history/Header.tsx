import { memo } from "react";
import {
  Clipboard,
  GitCompare,
  Settings,
  Shield,
  Trash2,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";
import { primaryKeyLabel } from "../lib/keyNames";

/** Each button shows only once the view it opens exists. */
export interface HeaderProps {
  aiAvailable: boolean;
  onOpenTools?: () => void;
  onOpenSecurity?: () => void;
  onOpenCompare?: () => void;
  onClearAll: () => void;
  onOpenSettings?: () => void;
}

function HeaderButton({
  title,
  testId,
  Icon,
  onClick,
}: {
  title: string;
  testId: string;
  Icon: LucideIcon;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      data-testid={testId}
      onClick={onClick}
      className="flex size-7 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-accent-foreground"
    >
      <Icon className="size-4" aria-hidden />
    </button>
  );
}

export const Header = memo(function Header({
  aiAvailable,
  onOpenTools,
  onOpenSecurity,
  onOpenCompare,
  onClearAll,
  onOpenSettings,
}: HeaderProps) {
  return (
    <header data-testid="header" className="flex h-11 shrink-0 items-center gap-2 border-b px-3">
      <Clipboard className="size-4" aria-hidden />
      <h1 data-testid="app-title" className="text-sm font-semibold">
        Quillory
      </h1>
      {aiAvailable && (
        <span
          data-testid="ai-pill"
          className="flex items-center gap-1 rounded-full bg-purple-500/10 px-2 py-0.5 text-[10px] font-medium text-purple-700 dark:text-purple-300"
        >
          <AnimatedIcon name="ai-sparkle" className="size-3" />
          AI
        </span>
      )}
      <div className="ml-auto flex items-center gap-0.5">
        {onOpenTools && (
          <HeaderButton
            title={`Power Tools (${primaryKeyLabel("T")})`}
            testId="header-tools"
            Icon={Wrench}
            onClick={onOpenTools}
          />
        )}
        {onOpenSecurity && (
          <HeaderButton
            title="Security Dashboard"
            testId="header-security"
            Icon={Shield}
            onClick={onOpenSecurity}
          />
        )}
        {onOpenCompare && (
          <HeaderButton
            title="Compare Items"
            testId="header-compare"
            Icon={GitCompare}
            onClick={onOpenCompare}
          />
        )}
        <HeaderButton
          title="Clear all"
          testId="header-clear-all"
          Icon={Trash2}
          onClick={onClearAll}
        />
        {onOpenSettings && (
          <HeaderButton
            title="Settings"
            testId="header-settings"
            Icon={Settings}
            onClick={onOpenSettings}
          />
        )}
      </div>
    </header>
  );
});
