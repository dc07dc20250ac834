import { ImageTools } from "./ImageTools";

/** The drawer's "image" tool. */
export default function ImagePanel() {
  return <ImageTools />;
}
