import { PasteQueue } from "./PasteQueue";

/** The drawer's "queue" tool: created empty each time it is shown. */
export default function QueuePanel() {
  return <PasteQueue />;
}
