// Usage statistics of the history: a tool of the drawer (panel.tsx).
export { Statistics } from "./Statistics";
