/*
 * Screens the bytes of a clipboard read and describes the result for the page. A refusal is
 * carried as data inside ClipboardText, not as a failed Result, so the page can be told the
 * reason.
 */
#include "shell/clipboard.h"

#include "core/text/utf8.h"

namespace quillory::shell {

ClipboardText checked_clipboard_text(std::string bytes, std::size_t limit) {
  if (bytes.size() > limit) {
    ClipboardText refused;
    refused.refused = ClipboardRefusal::TooLarge;
    refused.size = bytes.size();
    return refused;
  }
  // Only one NUL is dropped: "ab\0" becomes "ab", while "ab\0\0" keeps one and is refused with
  // size 3.
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  if (bytes.find('\0') != std::string::npos) {
    ClipboardText refused;
    refused.refused = ClipboardRefusal::NulBytes;
    refused.size = bytes.size();
    return refused;
  }
  if (!text::is_valid_utf8(bytes)) bytes = text::to_valid_utf8(bytes);
  ClipboardText text;
  text.text = std::move(bytes);
  return text;
}

json::Object clipboard_change_detail(const Result<ClipboardText>& read, const std::optional<std::string>& source,
                                     std::size_t limit) {
  json::Object detail;
  // Every failed read gives the same empty detail; the error's text is not passed on.
  if (!read) return detail;
  if (read->refused == ClipboardRefusal::TooLarge) {
    detail.push_back({"refused", "too-large"});
    detail.push_back({"size", static_cast<std::uint64_t>(read->size)});
    detail.push_back({"limit", static_cast<std::uint64_t>(limit)});
    return detail;
  }
  if (read->refused == ClipboardRefusal::NulBytes) {
    detail.push_back({"refused", "nul"});
    return detail;
  }
  // Tested before the text is added, so a concealed copy leaves without its text or source.
  if (read->concealed) {
    detail.push_back({"concealed", true});
    return detail;
  }
  detail.push_back({"text", read->text});
  if (source) detail.push_back({"source", *source});
  return detail;
}

}  // namespace quillory::shell
