// Workspaces: named collections of saved clipboard texts, kept across restarts.
export { Workspaces } from "./Workspaces";
