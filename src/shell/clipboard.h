// The system clipboard as the page sees it: text in, text out. A read also
// says whether the owner marked the text as concealed (a password manager's
// copy), so that it never enters the history, who copied it, and whether it
// was refused (too large, or holding NUL bytes) instead of handed over.
//
// Every backend bounds its reads the same way: a read ends within
// kClipboardReadTimeout, and a text over the page's size limit is never
// transferred whole (the backend stops reading once it knows).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/result.h"

namespace quillory::shell {

enum class ClipboardRefusal {
  TooLarge,  // over the size limit; `size` holds the bytes known (at least)
  NulBytes,  // a text holding NUL bytes is never cut short silently
};

struct ClipboardText {
  std::string text;
  bool concealed = false;
  // The application that owns the clipboard, as the platform names it (any
  // bytes); nullopt when the owner cannot be named.
  std::optional<std::string> owner_app = std::nullopt;
  // Our own process owns it: the text was written by the app, so it has no source.
  bool own = false;
  std::optional<ClipboardRefusal> refused = std::nullopt;
  std::uint64_t size = 0;  // bytes of a refused copy
};

inline constexpr std::string_view kNoClipboardText = "The clipboard holds no text";
inline constexpr std::string_view kClipboardChanged = "The clipboard changed while it was read";
inline constexpr std::string_view kClipboardTimedOut = "The clipboard's owner did not answer in time";

inline constexpr std::chrono::milliseconds kClipboardReadTimeout{2000};
inline constexpr std::size_t kMegabyte = 1024 * 1024;
// The page's `maxEntrySize` setting (MB), before the page tells its own.
inline constexpr std::size_t kDefaultClipboardLimit = 10 * kMegabyte;
inline constexpr std::size_t kLargestClipboardLimit = 100 * kMegabyte;

// The text a backend read, checked for the page: over `limit` or holding a NUL
// it is refused (one trailing NUL, which some owners add as a terminator, is
// dropped first), and ill-formed UTF-8 becomes U+FFFD.
ClipboardText checked_clipboard_text(std::string bytes, std::size_t limit);

// The detail of the page's `quillory:clipboard-changed` event for one read:
//   {text, source?}            a text; `source` names the app that copied it
//   {concealed: true}          a password manager's copy (never its text)
//   {refused: "too-large", size, limit} or {refused: "nul"}
//   {}                         the clipboard holds no text
// `source` is the app named for the read (see add_desktop_services).
json::Object clipboard_change_detail(const Result<ClipboardText>& read, const std::optional<std::string>& source,
                                     std::size_t limit);

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  using ReadDone = std::function<void(Result<ClipboardText>)>;
  // Calls `done` exactly once on the main thread, possibly after returning.
  // A clipboard without text is a failure, never an empty string.
  virtual void read_text(ReadDone done) = 0;
  [[nodiscard]] virtual Result<void> write_text(std::string_view text) = 0;

  // Reads the clipboard after every change of its owner and hands each read
  // to `changed` on the main thread, in the order of the changes. A read that
  // the next change overtakes, or that times out, is dropped. False when the
  // platform cannot report changes; the page then has to poll.
  using Changed = std::function<void(Result<ClipboardText>)>;
  virtual bool watch(Changed changed) {
    (void)changed;
    return false;
  }

  // The largest text a read hands over, in bytes.
  // A backend that reads on a thread of its own also hears of the change.
  virtual void set_size_limit(std::size_t bytes) { size_limit_ = bytes; }
  std::size_t size_limit() const { return size_limit_; }

 private:
  std::size_t size_limit_ = kDefaultClipboardLimit;
};

}  // namespace quillory::shell
