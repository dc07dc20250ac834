// The tool drawer's catalogue, in drawer order. A tool is listed only once its
// panel is registered (see panelRegistry.tsx); the rest of the catalogue waits
// for its panel.
import {
  Archive,
  ArrowLeftRight,
  ChartBar,
  FileCode,
  FolderOpen,
  Image,
  Layers,
  Shield,
  Sparkles,
  Wrench,
  type LucideIcon,
} from "lucide-react";

export type ToolId =
  | "devtools"
  | "queue"
  | "templates"
  | "format"
  | "workspaces"
  | "image"
  | "stats"
  | "export"
  | "security"
  | "ai";

export interface Tool {
  id: ToolId;
  name: string;
  shortName: string;
  description: string;
  /** Tailwind gradient stops of the icon's tile. */
  accent: string;
  icon: LucideIcon;
  /** Label of the divider drawn before the tool. */
  divider?: string;
  /** The tool works on the selected entry, which its header then names. */
  worksOnSelection?: true;
}

export const TOOLS: readonly Tool[] = [
  {
    id: "devtools",
    name: "Developer Tools",
    shortName: "Dev Tools",
    description: "42+ transformations",
    accent: "from-blue-500 to-cyan-500",
    icon: Wrench,

    worksOnSelection: true,
  },
  {
    id: "queue",
    name: "Paste Queue",
    shortName: "Paste Queue",
    description: "Sequential pasting",
    accent: "from-indigo-500 to-purple-500",
    icon: Layers,
  },
  {
    id: "templates",
    name: "Smart Templates",
    shortName: "Templates",
    description: "Dynamic snippets",
    accent: "from-amber-500 to-orange-500",
    icon: FileCode,
  },
  {
    id: "format",
    name: "Format Bridge",
    shortName: "Format",
    description: "JSON ↔ YAML ↔ CSV",
    accent: "from-emerald-500 to-teal-500",
    icon: ArrowLeftRight,

    worksOnSelection: true,
  },
  {
    id: "workspaces",
    name: "Workspaces",
    shortName: "Workspaces",
    description: "Project separation",
    accent: "from-orange-500 to-red-500",
    icon: FolderOpen,
  },
  {
    id: "image",
    name: "Image Tools",
    shortName: "Images",
    description: "Colors & QR codes",
    accent: "from-pink-500 to-rose-500",
    icon: Image,
  },
  {
    id: "stats",
    name: "Statistics",
    shortName: "Analytics",
    description: "Usage insights",
    accent: "from-cyan-500 to-blue-500",
    icon: ChartBar,
  },
  {
    id: "export",
    name: "Export/Import",
    shortName: "Backup",
    description: "Save & restore",
    accent: "from-slate-500 to-gray-500",
    icon: Archive,
  },
  {
    id: "security",
    name: "Security Suite",
    shortName: "Security",
    description: "Leak prevention & audit",
    accent: "from-red-500 to-rose-500",
    icon: Shield,
    divider: "Security",
  },
  {
    id: "ai",
    name: "AI Assistant",
    shortName: "AI Magic",
    description: "Smart automation",
    accent: "from-violet-500 to-purple-500",
    icon: Sparkles,
    divider: "AI Magic",

    worksOnSelection: true,
  },
];

/** The tool shown first. */
export const INITIAL_TOOL: ToolId = "devtools";

/** The tools that can be shown, in catalogue order. */
export function availableTools(has: (id: ToolId) => boolean): Tool[] {
  return TOOLS.filter((t) => has(t.id));
}

/** The tool to show for the current choice: the choice when it is listed, else the first listed. */
export function shownTool(tools: readonly Tool[], current: ToolId): Tool | null {
  return tools.find((t) => t.id === current) ?? tools[0] ?? null;
}
