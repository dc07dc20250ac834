// The comparison view of two history entries (Compare Items).
export { DiffView } from "./DiffView";
