// The page's part of one change of a kept history of 1,000 entries of ~300
// characters: the reducer's add, the recency numbers, the changes for the store
// and their JSON for the bridge, as KeptHistoryProvider runs them on every change.
import { bench, describe } from "vitest";
import { historyReducer, initialHistoryState, type ClipboardEntry } from "../src/stores/history";
import { assignSeqs, planChanges, type Mirror } from "../src/stores/keptHistory";

const text = (i: number) =>
  `entry ${i}: ` +
  "the quarterly notes say the meeting moved to thursday; ".repeat(6).slice(0, 290);
const entry = (i: number): ClipboardEntry => ({
  id: `id-${i}`,
  content: text(i),
  contentType: "text",
  preview: text(i).slice(0, 100),
  metadata: { characters: 300, lines: 1, words: 52 },
  isSecret: false,
  isPinned: i % 50 === 0,
  isFavorite: false,
  sourceApp: "Xterm",
  createdAt: new Date(1_700_000_000_000 + i * 1000),
  accessedAt: new Date(1_700_000_000_000 + i * 1000),
  accessCount: 1,
});

let state = { ...initialHistoryState, maxHistorySize: 1000 };
const mirror: Mirror = new Map();
const seqs = new Map<string, number>();
let highest = 0;
for (let i = 0; i < 1000; i++) {
  state = historyReducer(state, { type: "ADD_ENTRY", entry: entry(i), now: new Date() });
}
highest = assignSeqs(state.entries, seqs, highest);
planChanges(mirror, state.entries, seqs, "all");

let next = 1000;
describe("kept history, one change in the page (1,000 entries)", () => {
  bench("a copy into a full history: add, plan, serialise", () => {
    state = historyReducer(state, { type: "ADD_ENTRY", entry: entry(next++), now: new Date() });
    highest = assignSeqs(state.entries, seqs, highest);
    JSON.stringify(planChanges(mirror, state.entries, seqs, "all"));
  });
  bench("a pin: update, plan, serialise", () => {
    const id = state.entries[500].id;
    state = historyReducer(state, {
      type: "UPDATE_ENTRY",
      id,
      updates: { isPinned: !state.entries[500].isPinned },
    });
    highest = assignSeqs(state.entries, seqs, highest);
    JSON.stringify(planChanges(mirror, state.entries, seqs, "all"));
  });
});
