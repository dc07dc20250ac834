import { describe, expect, it } from "vitest";
import QRCode from "qrcode";
import {
  analysisScale,
  decodeQr,
  dominantColors,
  fileImageFacts,
  imageFacts,
} from "./imageAnalysis";

type Rgb = [number, number, number];

/** RGBA pixels of a picture `width` wide whose pixel i has colour colourAt(x, y). */
function picture(width: number, height: number, colourAt: (x: number, y: number) => Rgb) {
  const pixels = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      pixels.set([...colourAt(x, y), 255], i);
    }
  }
  return pixels;
}

/** A QR code of `text`, `scale` pixels a module, with a quiet zone of four modules. */
function qrPicture(text: string, scale = 4) {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: "M" });
  const side = (modules.size + 8) * scale;
  const pixels = picture(side, side, (x, y) => {
    const mx = Math.floor(x / scale) - 4;
    const my = Math.floor(y / scale) - 4;
    const inside = mx >= 0 && my >= 0 && mx < modules.size && my < modules.size;
    return inside && modules.get(my, mx) ? [0, 0, 0] : [255, 255, 255];
  });
  return { pixels, side };
}

describe("dominant colours", () => {
  it("finds the two colours of a two-colour picture with their shares", () => {
    // Top quarter red, the rest blue.
    const pixels = picture(8, 8, (_x, y) => (y < 2 ? [250, 10, 10] : [0, 64, 200]));
    expect(dominantColors(pixels)).toEqual([
      { hex: "#0040c0", rgb: "rgb(0, 64, 192)", percentage: 75 },
      { hex: "#ff0000", rgb: "rgb(255, 0, 0)", percentage: 25 },
    ]);
  });

  it.each<[string, (x: number) => [number, number, number, number], string[]]>([
    // 7 of every 8 sampled pixels transparent black, as a logo on a clear ground.
    [
      "a mostly transparent picture: the visible colour only",
      (x) => (x % 32 < 4 ? [250, 10, 10, 255] : [0, 0, 0, 0]),
      ["#ff0000 100%"],
    ],
    [
      "alpha 128 counts, 127 does not",
      (x) => (x % 8 < 4 ? [255, 255, 255, 128] : [0, 0, 255, 127]),
      ["#ffffff 100%"],
    ],
    [
      "half transparent, half two colours: shares of what is seen",
      (x) => (x % 16 < 8 ? [0, 0, 0, 0] : x % 32 < 16 ? [0, 255, 0, 255] : [255, 255, 0, 200]),
      ["#00ff00 50%", "#ffff00 50%"],
    ],
    ["wholly transparent: no colours", () => [10, 10, 10, 0], []],
  ])("counts only pixels with alpha of at least 128: %s", (_label, pixelAt, expected) => {
    const width = 64;
    const pixels = new Uint8ClampedArray(width * 4);
    for (let x = 0; x < width; x++) pixels.set(pixelAt(x), x * 4);
    expect(dominantColors(pixels).map((c) => `${c.hex} ${c.percentage}%`)).toEqual(expected);
  });

  it("gives one colour at 100 % for a flat white picture", () => {
    expect(dominantColors(picture(6, 6, () => [255, 255, 255]))).toEqual([
      { hex: "#ffffff", rgb: "rgb(255, 255, 255)", percentage: 100 },
    ]);
  });

  it("keeps eight colours at most, ties in order of first meeting", () => {
    // Every fourth pixel is sampled: give the sampled ones ten distinct colours.
    const pixels = picture(40, 1, (x) => [((x / 4) % 5) * 32, Math.floor(x / 20) * 32, 0]);
    const colours = dominantColors(pixels);
    expect(colours.map((c) => c.hex)).toEqual([
      "#000000",
      "#200000",
      "#400000",
      "#600000",
      "#800000",
      "#002000",
      "#202000",
      "#402000",
    ]);
    expect(colours.every((c) => c.percentage === 10)).toBe(true);
  });
});

describe("image facts", () => {
  it("reads size, ratio, format and approximate size", () => {
    const dataUrl = "data:image/png;base64," + "A".repeat(4096 - 22);
    expect(imageFacts(400, 200, dataUrl)).toEqual([
      { name: "Width", value: "400px" },
      { name: "Height", value: "200px" },
      { name: "Aspect Ratio", value: "2.00" },
      { name: "Format", value: "PNG" },
      { name: "Size", value: "3KB (approx)" },
    ]);
  });

  it.each([1, 2, 3, 3000, 1_000_000])(
    "reckons a file of %i bytes as its data URL would read",
    (bytes) => {
      const dataUrl = `data:image/jpeg;base64,${Buffer.alloc(bytes, 7).toString("base64")}`;
      expect(fileImageFacts(30, 20, "image/jpeg", bytes)).toEqual(imageFacts(30, 20, dataUrl));
    },
  );

  it.each([
    [400, 200, 0.25],
    [50, 80, 1],
    [100, 100, 1],
    [101, 20, 100 / 101],
  ])("analyses %i by %i at scale %f", (w, h, scale) => {
    expect(analysisScale(w, h)).toBeCloseTo(scale);
  });
});

describe("QR codes", () => {
  it.each([
    "https://example.com/a?b=c",
    "Grüße, QR! 👋",
    "ghp_Z9y8X7w6V5u4T3s2R1q0P9o8N7m6L5k4J3i2",
  ])("decodes a generated code of %s", (text) => {
    const { pixels, side } = qrPicture(text);
    expect(decodeQr(pixels, side, side)).toBe(text);
  });

  it("finds nothing in a picture without a code", () => {
    const pixels = picture(60, 60, (x, y) => ((x + y) % 7 === 0 ? [0, 0, 0] : [255, 255, 255]));
    expect(decodeQr(pixels, 60, 60)).toBe("");
  });
});
