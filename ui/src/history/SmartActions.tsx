import { Copy, ExternalLink, Mail, MapPin, Phone, type LucideIcon } from "lucide-react";
import type { MouseEvent } from "react";
import { clipboard } from "../lib/native";
import { stripActionsFor, type SmartAction, type SmartActionKind } from "./smartActions";
import { openExternal } from "../lib/openExternal";

const LOOK: Record<SmartActionKind, { Icon: LucideIcon; className: string }> = {
  copy: { Icon: Copy, className: "bg-gray-500/10 text-gray-700 dark:text-gray-300" },
  open: { Icon: ExternalLink, className: "bg-blue-500/10 text-blue-700 dark:text-blue-300" },
  call: { Icon: Phone, className: "bg-green-500/10 text-green-700 dark:text-green-300" },
  email: { Icon: Mail, className: "bg-purple-500/10 text-purple-700 dark:text-purple-300" },
  maps: { Icon: MapPin, className: "bg-red-500/10 text-red-700 dark:text-red-300" },
};

async function run(action: SmartAction): Promise<void> {
  if (action.kind === "copy") {
    await clipboard.writeText(action.target).catch(() => {});
    return;
  }
  await openExternal(action.target);
}

/** One-click hand-offs for text that looks like an address, a number or a place. */
export function SmartActions({ content, contentType }: { content: string; contentType: string }) {
  const actions = stripActionsFor(content, contentType);
  if (actions.length === 0) return null;
  return (
    <div data-testid="smart-actions" className="flex flex-wrap gap-1.5 border-t px-3 py-2">
      {actions.map((action) => {
        const { Icon, className } = LOOK[action.kind];
        return (
          <button
            key={action.kind}
            type="button"
            data-testid={`smart-${action.kind}`}
            className={`flex items-center gap-1 rounded-md px-2 py-1 text-xs font-medium ${className}`}
            onClick={(e: MouseEvent) => {
              e.stopPropagation();
              void run(action);
            }}
          >
            <Icon className="size-3.5" aria-hidden />
            {action.label}
          </button>
        );
      })}
    </div>
  );
}
