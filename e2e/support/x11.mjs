// Window facts read from the X server.

function field(text, name) {
  const match = text.match(new RegExp(`${name}:\\s+(-?\\d+)`));
  if (!match) throw new Error(`no ${name} in:\n${text}`);
  return Number(match[1]);
}

// The client area (what the app draws), in root coordinates.
export async function windowGeometry(app, windowId) {
  const info = await app.x("xwininfo", "-id", windowId);
  return {
    x: field(info, "Absolute upper-left X"),
    y: field(info, "Absolute upper-left Y"),
    width: field(info, "Width"),
    height: field(info, "Height"),
    mapped: /Map State: IsViewable/.test(info),
  };
}

// The window with the window manager's frame around it.
export async function frameGeometry(app, windowId) {
  const client = await windowGeometry(app, windowId);
  const extents = await app.x("xprop", "-id", windowId, "_NET_FRAME_EXTENTS");
  const [left, right, top, bottom] = (extents.match(/=\s*(.*)$/)?.[1] ?? "0, 0, 0, 0")
    .split(",")
    .map(Number);
  return {
    x: client.x - left,
    y: client.y - top,
    width: client.width + left + right,
    height: client.height + top + bottom,
  };
}
