// Backup of the history: export, import and clearing, a tool of the drawer (panel.tsx).
export { ExportImport } from "./ExportImport";
