// The settings window and its pages.
export { Settings } from "./Settings";
