// Condition polls with a deadline: end-to-end waits never sleep a fixed time.

// Starting a display, a bus, the driver or the app is what a busy machine slows
// most; such waits get a deadline that only a real failure reaches.
export const START_TIMEOUT = 60_000;

export async function waitFor(
  condition,
  { timeout = 10_000, interval = 50, message = "condition" } = {},
) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await condition();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() >= deadline) {
      const cause = lastError ? `: ${lastError.message ?? lastError}` : "";
      throw new Error(`timed out after ${timeout} ms waiting for ${message}${cause}`);
    }
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}
