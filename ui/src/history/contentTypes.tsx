import {
  Binary,
  Braces,
  Clock,
  FileText,
  Fingerprint,
  Globe,
  Hash,
  KeyRound,
  Link,
  Lock,
  Palette,
  type LucideIcon,
} from "lucide-react";

export interface TypeStyle {
  label: string;
  Icon: LucideIcon;
  /** Tinted badge: a tenth of the colour behind, its darker (dark theme: lighter) shade as text. */
  badge: string;
  /** The icon box; neutral for the types without a colour of their own there. */
  iconBox: string;
}

const NEUTRAL_BOX = "bg-muted text-muted-foreground";
const UNTINTED_BADGE = "bg-muted text-muted-foreground";

// Full class names written out, so the stylesheet build sees every one of them.
const TYPES: Record<string, TypeStyle> = {
  json: {
    label: "JSON",
    Icon: Braces,
    badge: "bg-green-500/10 text-green-700 dark:text-green-300",
    iconBox: "bg-green-500/10 text-green-600 dark:text-green-400",
  },
  jwt: {
    label: "JWT",
    Icon: KeyRound,
    badge: "bg-orange-500/10 text-orange-700 dark:text-orange-300",
    iconBox: "bg-orange-500/10 text-orange-600 dark:text-orange-400",
  },
  url: {
    label: "URL",
    Icon: Link,
    badge: "bg-blue-500/10 text-blue-700 dark:text-blue-300",
    iconBox: "bg-blue-500/10 text-blue-600 dark:text-blue-400",
  },
  uuid: {
    label: "UUID",
    Icon: Fingerprint,
    badge: "bg-purple-500/10 text-purple-700 dark:text-purple-300",
    iconBox: "bg-purple-500/10 text-purple-600 dark:text-purple-400",
  },
  timestamp: {
    label: "Time",
    Icon: Clock,
    badge: "bg-cyan-500/10 text-cyan-700 dark:text-cyan-300",
    iconBox: "bg-cyan-500/10 text-cyan-600 dark:text-cyan-400",
  },
  color: {
    label: "Color",
    Icon: Palette,
    badge: "bg-pink-500/10 text-pink-700 dark:text-pink-300",
    iconBox: "bg-pink-500/10 text-pink-600 dark:text-pink-400",
  },
  text: {
    label: "Text",
    Icon: FileText,
    badge: "bg-gray-500/10 text-gray-700 dark:text-gray-300",
    iconBox: NEUTRAL_BOX,
  },
  secret: {
    label: "Secret",
    Icon: Lock,
    badge: "bg-red-500/10 text-red-700 dark:text-red-300",
    iconBox: "bg-red-500/15 text-red-600 dark:text-red-400",
  },
  base64: {
    label: "Base64",
    Icon: Binary,
    badge: "bg-yellow-500/10 text-yellow-700 dark:text-yellow-300",
    iconBox: NEUTRAL_BOX,
  },
  ip: {
    label: "IP",
    Icon: Globe,
    badge: "bg-indigo-500/10 text-indigo-700 dark:text-indigo-300",
    iconBox: NEUTRAL_BOX,
  },
  hash: {
    label: "Hash",
    Icon: Hash,
    badge: "bg-slate-500/10 text-slate-700 dark:text-slate-300",
    iconBox: NEUTRAL_BOX,
  },
  cron: {
    label: "Cron",
    Icon: Clock,
    badge: "bg-amber-500/10 text-amber-700 dark:text-amber-300",
    iconBox: NEUTRAL_BOX,
  },
  sql: {
    label: "SQL",
    Icon: FileText,
    badge: "bg-emerald-500/10 text-emerald-700 dark:text-emerald-300",
    iconBox: NEUTRAL_BOX,
  },
  regex: {
    label: "Regex",
    Icon: FileText,
    badge: "bg-violet-500/10 text-violet-700 dark:text-violet-300",
    iconBox: NEUTRAL_BOX,
  },
  image: {
    label: "Image",
    Icon: FileText,
    badge: "bg-rose-500/10 text-rose-700 dark:text-rose-300",
    iconBox: NEUTRAL_BOX,
  },
};

const FALLBACK: TypeStyle = {
  label: "Text",
  Icon: FileText,
  badge: UNTINTED_BADGE,
  iconBox: NEUTRAL_BOX,
};

export function typeStyle(contentType: string): TypeStyle {
  return Object.hasOwn(TYPES, contentType) ? TYPES[contentType] : FALLBACK;
}
