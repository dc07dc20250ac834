#include "shell/gtk/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <glib-unix.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

namespace quillory::shell::gtk {
namespace {

// How long an abandoned read keeps its window to let the owner finish.
constexpr std::chrono::milliseconds kDiscardFor{10'000};
// Abandoned reads kept at once; beyond, the oldest window goes.
constexpr std::size_t kMostDiscarding = 16;

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

struct Property {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;  // items of `format` bits
  unsigned long after = 0;  // bytes left unread
  XData data;
};

Property get_property(Display* display, Window window, Atom name, long length, bool remove) {
  Property p;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, name, 0, length, remove ? True : False, AnyPropertyType, &p.type, &p.format,
                         &p.count, &p.after, &raw) != Success) {
    return {};
  }
  p.data.reset(raw);
  return p;
}

// Bytes of a format-8 property (others are not text).
std::string bytes_of(const Property& p) {
  if (p.data == nullptr || p.format != 8) return {};
  return {reinterpret_cast<const char*>(p.data.get()), p.count};
}

// STRING is ISO Latin-1 (ICCCM 2.7.1).
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

}  // namespace

struct X11Selection::Atoms {
  Atom clipboard, targets, incr, utf8, text_plain_utf8, hint, property;
  explicit Atoms(Display* d)
      : clipboard(XInternAtom(d, "CLIPBOARD", False)),
        targets(XInternAtom(d, "TARGETS", False)),
        incr(XInternAtom(d, "INCR", False)),
        utf8(XInternAtom(d, "UTF8_STRING", False)),
        text_plain_utf8(XInternAtom(d, "text/plain;charset=utf-8", False)),
        hint(XInternAtom(d, "x-kde-passwordManagerHint", False)),
        property(XInternAtom(d, "QUILLORY_SELECTION", False)) {}
};

struct X11Selection::Read {
  enum class Step { Targets, Hint, Text, Incr };
  X11Selection* selection = nullptr;
  Window owner = None;
  Time time = CurrentTime;
  Window window = None;
  std::size_t limit = 0;
  bool watched = false;
  Done done;  // empty once reported or abandoned: the read only discards then
  Step step = Step::Targets;
  Atom target = None;
  std::vector<Atom> offered;
  std::string data;
  bool draining = false;   // an INCR transfer whose chunks are deleted unread
  std::uint64_t size = 0;  // bytes of a transfer over the limit, counted as they come
  ClipboardText found;
  guint timer = 0;
  std::uint64_t order = 0;  // when it was abandoned, for the discard cap
};

std::unique_ptr<X11Selection> X11Selection::open(const char* display_name, Owners owners) {
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<X11Selection>(new X11Selection(display, std::move(owners)));
}

X11Selection::X11Selection(_XDisplay* display, Owners owners)
    : display_(display), owners_(std::move(owners)), atoms_(std::make_unique<Atoms>(display)) {
  source_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, &X11Selection::on_readable, this);
}

X11Selection::~X11Selection() {
  if (source_ != 0) g_source_remove(source_);
  for (auto& [window, read] : reads_) {
    if (read->timer != 0) g_source_remove(read->timer);
  }
  reads_.clear();
  XCloseDisplay(display_);
}

bool X11Selection::watch(std::function<std::size_t()> limit, Done changed) {
  int event_base = 0;
  int error_base = 0;
  int major = 5;
  int minor = 0;
  if (!XFixesQueryExtension(display_, &event_base, &error_base) || !XFixesQueryVersion(display_, &major, &minor)) {
    return false;
  }
  xfixes_event_ = event_base;
  watch_limit_ = std::move(limit);
  changed_ = std::move(changed);
  owner_ = XGetSelectionOwner(display_, atoms_->clipboard);
  XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), atoms_->clipboard,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XFlush(display_);
  process();
  return true;
}

void X11Selection::read(std::size_t limit, Done done) {
  Window owner = XGetSelectionOwner(display_, atoms_->clipboard);
  // The change's own timestamp when it is the owner XFixes named, as ICCCM asks.
  start(owner, owner == owner_ ? owner_time_ : CurrentTime, limit, false, std::move(done));
  process();
}

void X11Selection::start(unsigned long owner, unsigned long time, std::size_t limit, bool watched, Done done) {
  if (owner == None) return done(fail(std::string(kNoClipboardText)));
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  Window window = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
  auto read = std::make_unique<Read>();
  read->selection = this;
  read->owner = owner;
  read->time = time;
  read->window = window;
  read->limit = limit;
  read->watched = watched;
  read->done = std::move(done);
  read->found.own = owners_.is_ours && owners_.is_ours(owner);
  if (!read->found.own && owners_.name) read->found.owner_app = owners_.name(display_, owner);
  read->timer =
      g_timeout_add(static_cast<guint>(kClipboardReadTimeout.count()), &X11Selection::on_deadline, read.get());
  Read& ref = *read;
  reads_.emplace(window, std::move(read));
  request(ref, atoms_->targets);
}

void X11Selection::request(Read& read, unsigned long target) {
  read.target = target;
  XConvertSelection(display_, atoms_->clipboard, target, atoms_->property, read.window, read.time);
  XFlush(display_);
}

gboolean X11Selection::on_readable(gint, GIOCondition, gpointer self) {
  static_cast<X11Selection*>(self)->process();
  return G_SOURCE_CONTINUE;
}

gboolean X11Selection::on_deadline(gpointer data) {
  auto* read = static_cast<Read*>(data);
  read->timer = 0;
  X11Selection* selection = read->selection;
  if (read->done && read->draining) {
    selection->refuse(*read, read->size);  // the size known by now, at least
  } else if (read->done) {
    selection->abandon(*read, kClipboardTimedOut);
  } else {
    selection->finish(*read);
  }
  return G_SOURCE_REMOVE;
}

// Handles every event Xlib has, including those a reply brought in meanwhile.
void X11Selection::process() {
  if (processing_) return;
  processing_ = true;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (xfixes_event_ >= 0 && event.type == xfixes_event_ + XFixesSelectionNotify) {
      const auto& change = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
      if (change.selection != atoms_->clipboard) continue;
      owner_ = change.owner;
      owner_time_ = change.selection_timestamp;
      // Whatever was being read belongs to an owner that is gone.
      std::vector<Read*> overtaken;
      for (auto& [window, read] : reads_) {
        if (read->done) overtaken.push_back(read.get());
      }
      for (Read* read : overtaken) abandon(*read, kClipboardChanged);
      if (changed_) {
        if (change.owner == None) {
          changed_(fail(std::string(kNoClipboardText)));
        } else {
          start(change.owner, change.selection_timestamp, watch_limit_(), true, changed_);
        }
      }
      continue;
    }
    if (event.type == SelectionNotify) {
      auto it = reads_.find(event.xselection.requestor);
      if (it != reads_.end() && event.xselection.selection == atoms_->clipboard &&
          event.xselection.target == it->second->target) {
        on_selection(*it->second, event.xselection.property);
      }
      continue;
    }
    if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue &&
        event.xproperty.atom == atoms_->property) {
      auto it = reads_.find(event.xproperty.window);
      if (it != reads_.end()) on_property(*it->second);
    }
  }
  processing_ = false;
}

void X11Selection::on_selection(Read& read, unsigned long property) {
  if (!read.done) {
    // Abandoned: let an INCR transfer run to its end, drop anything else.
    Property p = property == None ? Property{} : get_property(display_, read.window, atoms_->property, 1, false);
    if (p.type == atoms_->incr) {
      read.step = Read::Step::Incr;
      read.draining = true;
      XDeleteProperty(display_, read.window, atoms_->property);
      XFlush(display_);
      return;
    }
    return finish(read);
  }
  switch (read.step) {
    case Read::Step::Targets: {
      if (property == None) {
        // An owner that does not list its targets: ask for UTF-8 text straight away.
        read.step = Read::Step::Text;
        return request(read, atoms_->utf8);
      }
      Property p = get_property(display_, read.window, atoms_->property, 4096, true);
      if (p.type == XA_ATOM && p.format == 32 && p.data != nullptr) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(p.data.get());  // Xlib: format 32 as longs
        read.offered.assign(atoms, atoms + p.count);
      }
      if (std::ranges::find(read.offered, atoms_->hint) != read.offered.end()) {
        read.step = Read::Step::Hint;
        return request(read, atoms_->hint);
      }
      if (Atom target = text_target(read); target != None) {
        read.step = Read::Step::Text;
        return request(read, target);
      }
      report(read, fail(std::string(kNoClipboardText)));
      return finish(read);
    }
    case Read::Step::Hint: {
      if (property != None) {
        Property p = get_property(display_, read.window, atoms_->property, 64, true);
        std::string hint = bytes_of(p);
        // Some owners end the data with a NUL or a line break.
        while (!hint.empty() && (hint.back() == '\0' || hint.back() == '\n')) hint.pop_back();
        read.found.concealed = hint == "secret";
      }
      const Atom target = text_target(read);
      read.step = Read::Step::Text;
      return request(read, target != None ? target : atoms_->utf8);
    }
    case Read::Step::Text:
      if (property == None) {
        report(read, fail(std::string(kNoClipboardText)));
        return finish(read);
      }
      return take_text(read);
    case Read::Step::Incr: return;  // chunks come as property changes
  }
}

// The best text target the owner listed: UTF-8 first, Latin-1 STRING last.
unsigned long X11Selection::text_target(const Read& read) const {
  for (Atom target : {atoms_->utf8, atoms_->text_plain_utf8, static_cast<Atom>(XA_STRING)}) {
    if (std::ranges::find(read.offered, target) != read.offered.end()) return target;
  }
  return None;
}

void X11Selection::take_text(Read& read) {
  Property head = get_property(display_, read.window, atoms_->property, 1, false);
  if (head.type == atoms_->incr) {
    // The owner sends the text in chunks; its first value is a lower bound of the size.
    std::uint64_t announced = 0;
    if (head.format == 32 && head.count == 1) {
      unsigned long value = 0;
      std::memcpy(&value, head.data.get(), sizeof value);
      announced = value;
    }
    read.step = Read::Step::Incr;
    if (announced > read.limit) {
      refuse(read, announced);
    } else {
      read.data.reserve(announced);  // a lower bound, so growing stays rare
    }
    // Deleting the property asks for the first chunk.
    XDeleteProperty(display_, read.window, atoms_->property);
    XFlush(display_);
    return;
  }
  // One property holds it all; its size is known before any byte is fetched.
  const std::uint64_t size = head.format == 8 ? head.count + head.after : 0;
  if (head.format != 8) {
    report(read, fail(std::string(kNoClipboardText)));
  } else if (size > read.limit) {
    refuse(read, size);
  } else {
    Property whole = get_property(display_, read.window, atoms_->property, static_cast<long>(size / 4 + 1), true);
    report_text(read, bytes_of(whole));
  }
  XDeleteProperty(display_, read.window, atoms_->property);
  finish(read);
}

void X11Selection::on_property(Read& read) {
  if (read.step != Read::Step::Incr) return;
  if (read.draining) {
    Property head = get_property(display_, read.window, atoms_->property, 0, false);
    if (head.type == None) return;
    XDeleteProperty(display_, read.window, atoms_->property);
    XFlush(display_);
    read.size += head.after;
    // A chunk of no bytes ends the transfer; a refusal waiting for the size says it now.
    if (head.after == 0) {
      if (read.done) refuse(read, read.size);
      finish(read);
    }
    return;
  }
  take_chunk(read);
}

void X11Selection::take_chunk(Read& read) {
  // Never more than the limit (and one item) is fetched.
  const std::size_t room = read.limit - std::min(read.limit, read.data.size());
  Property chunk = get_property(display_, read.window, atoms_->property, static_cast<long>(room / 4 + 1), true);
  if (chunk.type == None) return;  // not there (yet)
  const std::uint64_t got = chunk.format == 8 ? chunk.count : 0;
  if (got == 0 && chunk.after == 0) {
    report_text(read, std::move(read.data));
    return finish(read);
  }
  if (read.data.size() + got + chunk.after > read.limit) {
    // Over the limit: the rest is counted, not kept, and the refusal says the
    // whole size once the transfer ends (or when the read's time is up).
    read.size = read.data.size() + got + chunk.after;
    read.data = std::string();
    read.draining = true;
    // A property read in part is not deleted, and the owner waits for that. One
    // read whole is gone already: deleting again could take the next chunk unseen.
    if (chunk.after > 0) {
      XDeleteProperty(display_, read.window, atoms_->property);
      XFlush(display_);
    }
    return;
  }
  read.data.append(reinterpret_cast<const char*>(chunk.data.get()), got);
}

void X11Selection::report_text(Read& read, std::string bytes) {
  if (read.target == XA_STRING) bytes = latin1_to_utf8(bytes);
  ClipboardText checked = checked_clipboard_text(std::move(bytes), read.limit);
  checked.owner_app = std::move(read.found.owner_app);
  checked.own = read.found.own;
  checked.concealed = read.found.concealed;
  report(read, std::move(checked));
}

// Over the limit: said at once, and what the owner still sends is deleted unread.
void X11Selection::refuse(Read& read, std::uint64_t size) {
  ClipboardText refused = std::move(read.found);
  refused.refused = ClipboardRefusal::TooLarge;
  refused.size = size;
  read.data = std::string();
  read.draining = true;
  report(read, std::move(refused));
}

void X11Selection::report(Read& read, Result<ClipboardText> result) {
  if (!read.done) return;
  Done done = std::move(read.done);
  read.done = nullptr;
  // What is left (a refused INCR transfer being drained) only discards.
  if (read.timer != 0) g_source_remove(read.timer);
  read.timer = g_timeout_add(static_cast<guint>(kDiscardFor.count()), &X11Selection::on_deadline, &read);
  done(std::move(result));
}

void X11Selection::abandon(Read& read, std::string_view why) {
  Done done = std::move(read.done);
  read.done = nullptr;
  read.data = std::string();
  read.draining = true;
  if (read.timer != 0) g_source_remove(read.timer);
  read.timer = g_timeout_add(static_cast<guint>(kDiscardFor.count()), &X11Selection::on_deadline, &read);
  static std::uint64_t abandoned = 0;
  read.order = ++abandoned;
  // Bounded however fast owners change: the oldest abandoned window goes first.
  std::vector<Read*> discarding;
  for (auto& [window, other] : reads_) {
    if (!other->done) discarding.push_back(other.get());
  }
  if (discarding.size() > kMostDiscarding) {
    finish(**std::ranges::min_element(discarding, {}, &Read::order));
  }
  // A watched read that is overtaken or times out is dropped without a word.
  if (done && !read.watched) done(fail(std::string(why)));
}

void X11Selection::finish(Read& read) {
  if (read.timer != 0) g_source_remove(read.timer);
  const Window window = read.window;
  XDestroyWindow(display_, window);
  XFlush(display_);
  reads_.erase(window);
}

}  // namespace quillory::shell::gtk
