// What the image tools compute from a picture: its facts, its dominant colours
// and the text of a QR code in it. Pixels come in as RGBA bytes, so none of this
// needs a canvas; `readPicture` gets them, in a worker (imageRunner.ts).
import jsQR from "jsqr";

export interface ColorRecord {
  hex: string;
  rgb: string;
  percentage: number;
}

export interface ImageFact {
  name: string;
  value: string;
}

export const MAX_COLORS = 8;
/** The analysis works on a copy whose longer side is at most this many pixels. */
export const ANALYSIS_SIDE = 100;

/** Never enlarged: the smaller of 1 and 100 over the longer side. */
export function analysisScale(width: number, height: number): number {
  return Math.min(1, ANALYSIS_SIDE / Math.max(width, height));
}

export function imageFacts(width: number, height: number, dataUrl: string): ImageFact[] {
  const subtype = /^data:[^/;,]*\/([^;,]*)/.exec(dataUrl)?.[1] ?? "";
  return [
    { name: "Width", value: `${width}px` },
    { name: "Height", value: `${height}px` },
    { name: "Aspect Ratio", value: (width / height).toFixed(2) },
    { name: "Format", value: subtype.toUpperCase() },
    { name: "Size", value: `${Math.round((dataUrl.length * 0.75) / 1024)}KB (approx)` },
  ];
}

/** The facts of a picked file, its size reckoned as its data URL's would be (as `imageFacts`). */
export function fileImageFacts(
  width: number,
  height: number,
  mediaType: string,
  bytes: number,
): ImageFact[] {
  const prefix = `data:${mediaType};base64,`;
  const facts = imageFacts(width, height, prefix);
  const dataUrlLength = prefix.length + 4 * Math.ceil(bytes / 3);
  facts[4] = { name: "Size", value: `${Math.round((dataUrlLength * 0.75) / 1024)}KB (approx)` };
  return facts;
}

const quantise = (v: number) => Math.min(255, Math.round(v / 32) * 32);
const hex2 = (v: number) => v.toString(16).padStart(2, "0");

/** A pixel more transparent than this is not seen, so not counted: its colour is not the picture's. */
export const MIN_COUNTED_ALPHA = 128;

/**
 * Every fourth pixel, in reading order, quantised to multiples of 32; only pixels
 * with alpha of at least 128 count. The most frequent first, ties in order of
 * first meeting, eight at most. Shares are of the counted pixels, so an opaque
 * picture's are those of all its pixels and a half-transparent one's still add up.
 */
export function dominantColors(pixels: Uint8ClampedArray | Uint8Array): ColorRecord[] {
  const pixelCount = pixels.length / 4;
  const counts = new Map<number, number>();
  let sampled = 0;
  let counted = 0;
  for (let p = 0; p < pixelCount; p += 4) {
    const i = p * 4;
    sampled++;
    if (pixels[i + 3] < MIN_COUNTED_ALPHA) continue;
    counted++;
    const key =
      (quantise(pixels[i]) << 16) | (quantise(pixels[i + 1]) << 8) | quantise(pixels[i + 2]);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const whole = (pixelCount / 4) * (counted / sampled);
  return [...counts]
    .sort((a, b) => b[1] - a[1])
    .slice(0, MAX_COLORS)
    .map(([key, count]) => {
      const r = key >> 16;
      const g = (key >> 8) & 0xff;
      const b = key & 0xff;
      return {
        hex: `#${hex2(r)}${hex2(g)}${hex2(b)}`,
        rgb: `rgb(${r}, ${g}, ${b})`,
        percentage: Math.round((count / whole) * 100),
      };
    });
}

/** The text of a QR code in the picture, or "" when there is none. */
export function decodeQr(pixels: Uint8ClampedArray, width: number, height: number): string {
  return jsQR(pixels, width, height)?.data ?? "";
}

export interface PictureReading {
  width: number;
  height: number;
  colors: ColorRecord[];
  qr: string;
  /** A copy small enough to show at once (a PNG), where the platform can make one. */
  thumbnail: Blob | null;
}

/** The panel shows the picture from a copy whose longer side is at most this. */
const THUMBNAIL_SIDE = 800;

/** QR codes are read from a copy at most this large, enough for dense codes. */
const QR_SIDE = 1200;

/** A canvas off the page where there is one (a worker has no document). */
function canvasOf(width: number, height: number): OffscreenCanvas | HTMLCanvasElement {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function pixelsOf(picture: ImageBitmap, scale: number, failure: string): ImageData {
  const width = Math.max(1, Math.round(picture.width * scale));
  const height = Math.max(1, Math.round(picture.height * scale));
  const context = canvasOf(width, height).getContext("2d", { willReadFrequently: true }) as
    OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D | null;
  if (!context) throw new Error(failure);
  context.drawImage(picture, 0, 0, width, height);
  return context.getImageData(0, 0, width, height);
}

/** The picture scaled down for showing, as a PNG; null where only the page's canvas is at hand. */
async function thumbnailOf(picture: ImageBitmap): Promise<Blob | null> {
  if (typeof OffscreenCanvas === "undefined") return null;
  const scale = Math.min(1, THUMBNAIL_SIDE / Math.max(picture.width, picture.height));
  const canvas = new OffscreenCanvas(
    Math.max(1, Math.round(picture.width * scale)),
    Math.max(1, Math.round(picture.height * scale)),
  );
  const context = canvas.getContext("2d");
  if (!context) return null;
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  return canvas.convertToBlob({ type: "image/png" });
}

/**
 * Decodes a picked file and reads its size, colours and QR code. Decoding a large
 * picture takes seconds, so this runs in a worker; `failure` is the message of a
 * file that is not a picture.
 */
export async function readPicture(file: Blob, failure: string): Promise<PictureReading> {
  let picture: ImageBitmap;
  try {
    picture = await createImageBitmap(file);
  } catch {
    throw new Error(failure);
  }
  try {
    const { width, height } = picture;
    if (width === 0 || height === 0) throw new Error(failure);
    const small = pixelsOf(picture, analysisScale(width, height), failure);
    const large = pixelsOf(picture, Math.min(1, QR_SIDE / Math.max(width, height)), failure);
    return {
      width,
      height,
      colors: dominantColors(small.data),
      qr: decodeQr(large.data, large.width, large.height),
      thumbnail: await thumbnailOf(picture),
    };
  } finally {
    picture.close();
  }
}
