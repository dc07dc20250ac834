import { useRef, type KeyboardEvent, type PointerEvent } from "react";
import { fractionOf, snapToStep, valueAtFraction } from "./slider";

export interface SliderProps {
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
  disabled?: boolean;
  label?: string;
  testId?: string;
  /** Track width in pixels. */
  width?: number;
}

/**
 * A track with a blue fill up to the thumb. Clicking or dragging sets the value at
 * the pointer, the arrow keys move it by one step; every value is a whole step
 * from the minimum within [min, max].
 */
export function Slider({
  value,
  min,
  max,
  step,
  onChange,
  disabled = false,
  label,
  testId,
  width = 128,
}: SliderProps) {
  const track = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);
  const fraction = fractionOf(value, min, max);

  const set = (next: number) => {
    if (next !== value) onChange(next);
  };

  const setFromPointer = (clientX: number) => {
    const el = track.current;
    if (!el) return;
    const rect = el.getBoundingClientRect();
    if (rect.width <= 0) return;
    set(valueAtFraction((clientX - rect.left) / rect.width, min, max, step));
  };

  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    if (disabled || e.button !== 0) return;
    dragging.current = true;
    e.currentTarget.setPointerCapture?.(e.pointerId);
    e.currentTarget.focus();
    setFromPointer(e.clientX);
  };
  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    if (dragging.current && !disabled) setFromPointer(e.clientX);
  };
  const endDrag = (e: PointerEvent<HTMLDivElement>) => {
    dragging.current = false;
    e.currentTarget.releasePointerCapture?.(e.pointerId);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (disabled) return;
    // The current value may lie off the grid (stored values are not validated).
    const current = snapToStep(value, min, max, step);
    let next: number;
    switch (e.key) {
      case "ArrowRight":
      case "ArrowUp":
        next = snapToStep(current + step, min, max, step);
        break;
      case "ArrowLeft":
      case "ArrowDown":
        next = snapToStep(current - step, min, max, step);
        break;
      case "Home":
        next = min;
        break;
      case "End":
        next = snapToStep(max, min, max, step);
        break;
      default:
        return;
    }
    // The keys belong to the slider here, not to the window's list navigation.
    e.preventDefault();
    e.stopPropagation();
    set(next);
  };

  return (
    <div
      ref={track}
      role="slider"
      tabIndex={disabled ? -1 : 0}
      aria-label={label}
      aria-valuemin={min}
      aria-valuemax={max}
      aria-valuenow={value}
      aria-disabled={disabled || undefined}
      data-testid={testId}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
      onKeyDown={onKeyDown}
      style={{ width }}
      className={`relative flex h-5 touch-none select-none items-center focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring ${
        disabled ? "cursor-not-allowed opacity-50" : "cursor-pointer"
      }`}
    >
      <div className="relative h-1.5 w-full overflow-hidden rounded-full bg-neutral-200 dark:bg-neutral-700">
        <div
          data-testid={testId ? `${testId}-fill` : undefined}
          className="absolute inset-y-0 left-0 bg-blue-500"
          style={{ width: `${fraction * 100}%` }}
        />
      </div>
      <div
        aria-hidden
        className="absolute top-1/2 size-4 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-blue-500 bg-white shadow"
        style={{ left: `${fraction * 100}%` }}
      />
    </div>
  );
}
