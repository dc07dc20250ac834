// The answer to a selection request (ICCCM 2.2): a SelectionNotify naming the
// property the owner wrote, or None when it refuses the target.
#pragma once

#include <X11/Xlib.h>

// `property` is where the owner wrote the answer, or None for a refusal.
inline void send_selection_notify(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = property;
  XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(display);
}

inline void send_selection_notify(Display* display, const XSelectionRequestEvent& request, bool refused) {
  send_selection_notify(display, request, refused ? None : request.property);
}
