// The privacy guard of the UI: the leak check with its warning, and the security dashboard.
export { useLeakPrevention, type CheckPaste, type LeakPrevention } from "./useLeakPrevention";
export { LeakPreventionModal } from "./LeakPreventionModal";
export { SecurityDashboard } from "./SecurityDashboard";
