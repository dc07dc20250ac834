// The format bridge: format detection and conversion (React-free, ./bridge) and its drawer panel (./panel).
export { detectFormat, jsonTo, formats } from "./bridge";
