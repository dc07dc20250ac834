// Arithmetic of the stepped slider: which value a point of the track means, and
// where on the track a value sits. Values are always whole steps from the minimum
// and never leave [min, max].

function decimalsOf(n: number): number {
  const text = String(n);
  const dot = text.indexOf(".");
  return dot < 0 ? 0 : text.length - dot - 1;
}

/** The step value nearest to `raw` within [min, max]. */
export function snapToStep(raw: number, min: number, max: number, step: number): number {
  if (!(max > min)) return min;
  if (Number.isNaN(raw)) return min;
  const clamped = Math.min(max, Math.max(min, raw));
  if (!(step > 0)) return clamped;
  const steps = Math.round((clamped - min) / step);
  let value = min + steps * step;
  // When the range is not a whole number of steps, the last step may pass max.
  if (value > max) value -= step;
  // Keep 0.1 + 0.2 from showing as 0.30000000000000004.
  const decimals = Math.max(decimalsOf(min), decimalsOf(step));
  return Number(value.toFixed(decimals));
}

/** The value at a point of the track, given as a fraction of its length. */
export function valueAtFraction(fraction: number, min: number, max: number, step: number): number {
  const f = Math.min(1, Math.max(0, fraction));
  return snapToStep(min + f * (max - min), min, max, step);
}

/** Where the thumb sits for a value, as a fraction of the track; outside values rest at an end. */
export function fractionOf(value: number, min: number, max: number): number {
  if (!(max > min) || !Number.isFinite(value)) return 0;
  return Math.min(1, Math.max(0, (value - min) / (max - min)));
}
