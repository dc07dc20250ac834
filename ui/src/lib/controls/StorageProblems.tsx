import { AlertTriangle } from "lucide-react";

/** Lines that tell what could not be read from or saved to storage, one per message. */
export function StorageProblems({
  notices,
  testId,
}: {
  notices: readonly string[];
  testId: string;
}) {
  return notices.map((text) => (
    <p
      key={text}
      role="alert"
      data-testid={testId}
      className="flex shrink-0 items-start gap-1.5 border-b bg-red-500/10 px-4 py-2 text-xs text-red-700 dark:text-red-300"
    >
      <AlertTriangle className="mt-px size-3.5 shrink-0" aria-hidden />
      {text}
    </p>
  ));
}
