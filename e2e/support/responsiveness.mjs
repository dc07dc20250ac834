// How long the page went without running a timer: a 16 ms interval notes the
// largest gap between its ticks, so any stretch in which the page's thread was
// held (and so could not have answered a key or a click) shows as that gap.
export async function startGapMeter(view) {
  await view.read(`
    clearInterval(window.__gapMeter?.timer);
    const meter = { last: performance.now(), max: 0, ticks: 0 };
    meter.timer = setInterval(() => {
      const now = performance.now();
      meter.max = Math.max(meter.max, now - meter.last);
      meter.last = now;
      meter.ticks++;
    }, 16);
    window.__gapMeter = meter;`);
}

// The largest gap so far in milliseconds, counting the stretch since the last
// tick; the meter keeps running.
export async function largestGap(view) {
  return view.read(`
    const meter = window.__gapMeter;
    return Math.round(Math.max(meter.max, performance.now() - meter.last));`);
}

export async function stopGapMeter(view) {
  const gap = await largestGap(view);
  await view.read("clearInterval(window.__gapMeter?.timer); window.__gapMeter = undefined;");
  return gap;
}
