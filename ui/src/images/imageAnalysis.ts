// What the image tools compute from a picture: its facts, its dominant colours
// and the text of a QR code in it. Pixels come in as RGBA bytes, so none of this
// needs a canvas.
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

const quantise = (v: number) => Math.min(255, Math.round(v / 32) * 32);
const hex2 = (v: number) => v.toString(16).padStart(2, "0");

/**
 * Every fourth pixel, in reading order, quantised to multiples of 32 (alpha
 * ignored); the most frequent first, ties in order of first meeting, eight at most.
 */
export function dominantColors(pixels: Uint8ClampedArray | Uint8Array): ColorRecord[] {
  const pixelCount = pixels.length / 4;
  const counts = new Map<number, number>();
  for (let p = 0; p < pixelCount; p += 4) {
    const i = p * 4;
    const key =
      (quantise(pixels[i]) << 16) | (quantise(pixels[i + 1]) << 8) | quantise(pixels[i + 2]);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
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
        percentage: Math.round((count / (pixelCount / 4)) * 100),
      };
    });
}

/** The text of a QR code in the picture, or "" when there is none. */
export function decodeQr(pixels: Uint8ClampedArray, width: number, height: number): string {
  return jsQR(pixels, width, height)?.data ?? "";
}
