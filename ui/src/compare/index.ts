// The comparison view of two history entries (Compare Items).
import { lazyView } from "../lib/lazyView";
import type { DiffViewProps } from "./DiffView";

/** Not on the first screen: loaded on first use, with the diff library. */
export const DiffView = lazyView<DiffViewProps>(() => import("./DiffView").then((m) => m.DiffView));
