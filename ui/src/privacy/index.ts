// The privacy guard of the UI: the leak check with its warning, and the security dashboard.
import { lazyView } from "../lib/lazyView";
import type { SecurityDashboardProps } from "./SecurityDashboard";

export { useLeakPrevention, type CheckPaste, type LeakPrevention } from "./useLeakPrevention";
export { LeakPreventionModal } from "./LeakPreventionModal";
/** Not on the first screen: loaded on first use. */
export const SecurityDashboard = lazyView<SecurityDashboardProps>(() =>
  import("./SecurityDashboard").then((m) => m.SecurityDashboard),
);
