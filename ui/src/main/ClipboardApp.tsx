import { Clipboard } from "lucide-react";

/** The one screen of the main window: header, history column and preview. */
export function ClipboardApp() {
  return (
    <div data-testid="app-root" className="flex h-full flex-col bg-background text-foreground">
      <header className="flex h-11 shrink-0 items-center gap-2 border-b px-3">
        <Clipboard className="size-4" aria-hidden />
        <h1 data-testid="app-title" className="text-sm font-semibold">
          Quillory
        </h1>
      </header>
      <div className="flex min-h-0 flex-1">
        <aside className="flex w-[280px] shrink-0 flex-col border-r">
          <div data-testid="history-list" className="flex flex-1 items-center justify-center p-4">
            <p className="text-center text-sm text-muted-foreground">
              Your clipboard history will appear here
            </p>
          </div>
          <footer data-testid="footer" className="border-t px-3 py-1.5 text-[11px] text-muted-foreground">
            0 items • ⌘T tools • ⌘⇧V toggle
          </footer>
        </aside>
        <main data-testid="preview-pane" className="flex flex-1 items-center justify-center">
          <p className="text-sm text-muted-foreground">Select an item to preview</p>
        </main>
      </div>
    </div>
  );
}
