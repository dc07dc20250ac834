import { SmartTemplates } from "./SmartTemplates";

/** The drawer's "templates" tool: the stored templates, loaded each time it is shown. */
export default function TemplatesPanel() {
  return <SmartTemplates />;
}
