// The CLIPBOARD selection read over a private Xlib connection, served by the
// GLib main loop: every read is tied to the owner (and the XFixes timestamp)
// it was asked of, bounded in time and size, and has a requestor window of
// its own, so no data another window sends (an old owner still feeding an
// INCR transfer, ICCCM 2.7.2) can be taken for it. Xlib and XFixes only, no GTK.
//
// A read that is overtaken by the next owner change or times out reports
// nothing more but keeps its window a while, deleting whatever arrives: an
// owner that is half-way through an INCR transfer can finish it and serve
// others again (xclip, for one, serves one transfer at a time).
#pragma once

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/clipboard.h"

struct _XDisplay;

namespace quillory::shell::gtk {

class X11Selection {
 public:
  using Done = std::function<void(Result<ClipboardText>)>;
  // How an owner window is named (any bytes), and whether it is one of this
  // process's windows. Both run on the main thread, on this connection.
  struct Owners {
    std::function<std::optional<std::string>(_XDisplay*, unsigned long window)> name;
    std::function<bool(unsigned long window)> is_ours;
  };

  // nullptr when the display cannot be opened.
  static std::unique_ptr<X11Selection> open(const char* display_name, Owners owners);
  ~X11Selection();
  X11Selection(const X11Selection&) = delete;
  X11Selection& operator=(const X11Selection&) = delete;

  // Reads the current owner's text; `done` is called once, maybe before returning.
  void read(std::size_t limit, Done done);
  // Reads each new owner's text as XFixes reports it (false without XFixes);
  // `limit` is asked at each change.
  bool watch(std::function<std::size_t()> limit, Done changed);

 private:
  struct Read;
  struct Atoms;
  X11Selection(_XDisplay* display, Owners owners);

  void start(unsigned long owner, unsigned long time, std::size_t limit, bool watched, Done done);
  void process();
  void on_selection(Read& read, unsigned long property);
  void on_property(Read& read);
  void request(Read& read, unsigned long target);
  unsigned long text_target(const Read& read) const;
  void take_text(Read& read);
  void take_chunk(Read& read);
  void report_text(Read& read, std::string bytes);
  void refuse(Read& read, std::uint64_t size);
  void report(Read& read, Result<ClipboardText> result);
  void abandon(Read& read, std::string_view why);
  void finish(Read& read);
  static gboolean on_readable(gint fd, GIOCondition, gpointer self);
  static gboolean on_deadline(gpointer read);

  _XDisplay* display_;
  Owners owners_;
  std::unique_ptr<Atoms> atoms_;
  guint source_ = 0;
  bool processing_ = false;
  int xfixes_event_ = -1;  // XFixes's first event code, once watching
  // The owner and timestamp of the latest change XFixes reported.
  unsigned long owner_ = 0;
  unsigned long owner_time_ = 0;
  std::function<std::size_t()> watch_limit_;
  Done changed_;
  std::map<unsigned long, std::unique_ptr<Read>> reads_;  // by requestor window
};

}  // namespace quillory::shell::gtk
