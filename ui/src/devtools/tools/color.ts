// Colour notations: hex, rgb() and hsl().
import { pretty } from "./common";

const RGB = /rgb\s*\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)/i;

function rgbChannels(text: string): [number, number, number] {
  const match = RGB.exec(text);
  if (!match) throw new Error("Invalid RGB format");
  return [Number(match[1]), Number(match[2]), Number(match[3])];
}

export function hexToRgb(text: string): string {
  let digits = text.trim().replace(/^#/, "").trim();
  if (!/^(?:[0-9a-f]{3}|[0-9a-f]{6})$/i.test(digits)) throw new Error("Invalid hex color");
  if (digits.length === 3) digits = [...digits].map((d) => d + d).join("");
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}

export function rgbToHex(text: string): string {
  return (
    "#" +
    rgbChannels(text)
      .map((c) => c.toString(16).padStart(2, "0"))
      .join("")
  );
}

export function rgbToHsl(text: string): string {
  const [r, g, b] = rgbChannels(text).map((c) => c / 255);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  let h = 0;
  let s = 0;
  if (max !== min) {
    const d = max - min;
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h /= 6;
  }
  return `hsl(${Math.round(h * 360)}, ${Math.round(s * 100)}%, ${Math.round(l * 100)}%)`;
}

export const hexToHsl = (text: string): string => rgbToHsl(hexToRgb(text));

export function colorInfo(text: string): string {
  const t = text.trim();
  const hex = t.startsWith("#") ? t : /^rgb/i.test(t) ? rgbToHex(t) : "#" + t;
  const rgb = hexToRgb(hex);
  return pretty({
    hex,
    rgb,
    hsl: rgbToHsl(rgb),
    cssVariable: `--color-custom: ${hex};`,
    tailwind: `bg-[${hex}]`,
  });
}
