// The system clipboard as the page sees it: text in, text out. A read also
// says whether the owner marked the text as concealed (a password manager's
// copy), so that it never enters the history.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::shell {

struct ClipboardText {
  std::string text;
  bool concealed = false;
};

inline constexpr std::string_view kNoClipboardText = "The clipboard holds no text";

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  using ReadDone = std::function<void(Result<ClipboardText>)>;
  // Calls `done` exactly once on the main thread, possibly after returning.
  // A clipboard without text is a failure, never an empty string.
  virtual void read_text(ReadDone done) = 0;
  [[nodiscard]] virtual Result<void> write_text(std::string_view text) = 0;

  // Reads the clipboard after every change of its owner and hands each read
  // to `changed` on the main thread, in the order of the changes. False when
  // the platform cannot report changes; the page then has to poll.
  using Changed = std::function<void(Result<ClipboardText>)>;
  virtual bool watch(Changed changed) {
    (void)changed;
    return false;
  }
};

}  // namespace quillory::shell
