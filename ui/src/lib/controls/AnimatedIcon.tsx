import { Check, ClipboardList, Sparkles } from "lucide-react";

export type AnimationName = "empty-clipboard" | "copy-success" | "secret-shield" | "ai-sparkle";

/** The four small animations of the UI; each is a vector icon with a CSS animation. */
export function AnimatedIcon({
  name,
  className = "",
}: {
  name: AnimationName;
  className?: string;
}) {
  const common = { "data-animation": name, "aria-hidden": true } as const;
  switch (name) {
    case "empty-clipboard":
      return <ClipboardList {...common} className={`anim-empty-clipboard ${className}`} />;
    case "copy-success":
      return (
        <span
          {...common}
          className={`anim-copy-success inline-flex items-center justify-center rounded-full bg-green-500 text-white ${className}`}
        >
          <Check className="size-3/5" strokeWidth={3} />
        </span>
      );
    case "secret-shield":
      return (
        <span
          {...common}
          className={`anim-secret-shield absolute inset-0 rounded-lg bg-red-500/40 ${className}`}
        />
      );
    case "ai-sparkle":
      return <Sparkles {...common} className={`anim-ai-sparkle text-purple-500 ${className}`} />;
  }
}
