import { Workspaces } from "./Workspaces";

/** The drawer's "workspaces" tool: the stored workspaces, with a fresh selection each time. */
export default function WorkspacesPanel() {
  return <Workspaces />;
}
