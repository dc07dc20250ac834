// The paste queue: clipboard texts collected and put back one after another.
export { PasteQueue } from "./PasteQueue";
