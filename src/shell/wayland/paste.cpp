/*
 * Pastes by hiding our window and having the session bring the earlier toplevel back and type a
 * key chord into it. `pending_` admits one session paste at a time, and a call ends in `done` with
 * an error, a default outcome for nothing pasted, or the key and target used.
 */
#include "shell/wayland/paste.h"

#include <memory>
#include <optional>
#include <string>

namespace quillory::shell::wayland {

namespace {

KeyChord chord_of(PasteKey key) {
  switch (key) {
    case PasteKey::CtrlShiftV: return {.ctrl = true, .shift = true, .key = kKeyV};
    case PasteKey::ShiftInsert: return {.ctrl = false, .shift = true, .key = kKeyInsert};
    case PasteKey::Auto:
    case PasteKey::CtrlV: break;
  }
  return {.ctrl = true, .shift = false, .key = kKeyV};
}

}  // namespace

void VirtualKeyboardPaste::paste_into_target(PasteKey key, Done done) {
  if (pending_) {
    done(fail("A paste is already under way"));
    return;
  }
  // Asked before hiding: while our window is in front, the one before it.
  std::optional<std::string> target = session_.paste_target();
  window_.hide();
  if (!target || !session_.can_paste()) {
    done(PasteOutcome{});
    return;
  }
  const PasteKey resolved = resolve_paste_key(key, {*target});
  // Set before the session call, whose callback clears it before running `done`, so `done` may ask
  // for another paste.
  pending_ = true;
  session_.paste(chord_of(resolved), [this, resolved, done = std::move(done)](Result<std::optional<std::string>> sent) {
    pending_ = false;
    if (!sent) return done(fail(std::move(sent.error()) + ": nothing was pasted"));
    if (!*sent) return done(PasteOutcome{});
    done(PasteOutcome{.pasted = true, .key = resolved, .target = std::move(*sent)});
  });
}

}  // namespace quillory::shell::wayland
