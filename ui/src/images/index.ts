// Image tools: colours, facts and QR codes of a picked picture, a tool of the drawer (panel.tsx).
export { ImageTools } from "./ImageTools";
