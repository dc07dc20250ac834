import { memo, type Ref } from "react";
import { Search, Sparkles, X } from "lucide-react";
import { AnimatedIcon } from "../lib/controls/AnimatedIcon";

export const FILTERS: ReadonlyArray<{ label: string; value: string }> = [
  { label: "All", value: "all" },
  { label: "JSON", value: "json" },
  { label: "JWT", value: "jwt" },
  { label: "URL", value: "url" },
  { label: "Text", value: "text" },
  { label: "Secrets", value: "secret" },
];

export interface SearchBarProps {
  inputRef?: Ref<HTMLInputElement>;
  query: string;
  onQueryChange(text: string): void;
  onClear(): void;
  aiAvailable: boolean;
  aiMode: boolean;
  aiSearching: boolean;
  onToggleAIMode(): void;
  filter: string;
  onFilterChange(value: string): void;
}

// Room at the field's right end for the buttons shown there (24 px each, 2 px apart),
// so that the placeholder uses all the width the 280-pixel column leaves it.
const END_PADDING = ["pr-2", "pr-8", "pr-14"] as const;

export const SearchBar = memo(function SearchBar(props: SearchBarProps) {
  const { query, aiAvailable, aiMode, aiSearching, filter } = props;
  const endButtons = Number(aiAvailable) + Number(query !== "");
  return (
    <div data-testid="search-bar" className="space-y-2 border-b p-2">
      <div className="relative flex items-center">
        <span className="pointer-events-none absolute left-2 flex size-4 items-center justify-center text-muted-foreground">
          {aiSearching ? (
            <AnimatedIcon name="ai-sparkle" className="size-4" />
          ) : (
            <Search className="size-4" aria-hidden data-testid="search-icon" />
          )}
        </span>
        <input
          ref={props.inputRef}
          type="text"
          data-testid="search-input"
          aria-label="Search clipboard history"
          spellCheck={false}
          autoComplete="off"
          autoFocus
          value={query}
          placeholder={
            aiMode ? "Ask AI: 'the JSON with user data'..." : "Search clipboard history..."
          }
          onChange={(e) => props.onQueryChange(e.target.value)}
          className={`h-8 w-full rounded-md border bg-background pl-7 ${END_PADDING[endButtons]} text-sm outline-none placeholder:text-muted-foreground focus:ring-2 focus:ring-ring ${
            // The longer AI-mode placeholder fits the column only a little smaller.
            aiMode ? "placeholder:text-[11px]" : ""
          }`}
        />
        <div className="absolute right-1 flex items-center gap-0.5">
          {aiAvailable && (
            <button
              type="button"
              data-testid="ai-mode-toggle"
              aria-pressed={aiMode}
              title={aiMode ? "Disable AI search" : "Enable AI search"}
              aria-label={aiMode ? "Disable AI search" : "Enable AI search"}
              onClick={props.onToggleAIMode}
              className={`flex size-6 items-center justify-center rounded ${
                aiMode
                  ? "bg-purple-500/15 text-purple-600 dark:text-purple-300"
                  : "text-muted-foreground hover:bg-accent"
              }`}
            >
              <Sparkles className="size-3.5" aria-hidden />
            </button>
          )}
          {query !== "" && (
            <button
              type="button"
              data-testid="search-clear"
              title="Clear search"
              aria-label="Clear search"
              onClick={props.onClear}
              className="flex size-6 items-center justify-center rounded text-muted-foreground hover:bg-accent"
            >
              <X className="size-3.5" aria-hidden />
            </button>
          )}
        </div>
      </div>
      {aiMode && (
        <p data-testid="ai-hint" className="text-[10px] text-purple-600 dark:text-purple-300">
          AI Mode: Try "that API key from yesterday" or "JSON with user info"
        </p>
      )}
      <div
        role="group"
        aria-label="Filter by type"
        className="flex justify-between gap-0.5 overflow-x-auto [scrollbar-width:none] [&::-webkit-scrollbar]:hidden"
      >
        {FILTERS.map((f) => (
          <button
            key={f.value}
            type="button"
            data-testid={`filter-${f.value}`}
            aria-pressed={filter === f.value}
            onClick={() => props.onFilterChange(f.value)}
            className={`shrink-0 whitespace-nowrap rounded-md px-1.5 py-0.5 text-[11px] font-medium ${
              filter === f.value
                ? "bg-primary text-primary-foreground"
                : "text-muted-foreground hover:bg-accent"
            }`}
          >
            {f.label}
          </button>
        ))}
      </div>
    </div>
  );
});
