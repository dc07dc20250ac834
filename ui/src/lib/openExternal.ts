import { opener } from "./native";

/** Opens an address with the system's handler; if the opener fails, asks the web view. */
export async function openExternal(target: string): Promise<void> {
  try {
    await opener.open(target);
  } catch {
    window.open(target, "_blank", "noopener,noreferrer");
  }
}
