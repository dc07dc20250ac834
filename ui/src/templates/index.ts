// Smart templates: stored snippets with placeholders, filled in when used.
export { SmartTemplates } from "./SmartTemplates";
