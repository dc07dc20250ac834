#include "core/secrets/re2_prescan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <re2/set.h>

#include "core/secrets/unicode_regex.h"

namespace quillory::secrets {
namespace {

bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_token_byte(unsigned char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; }

// A Discord bot token holds 24 letters or digits, ".", 6 token characters and
// "." again. Its counted run of letters and digits, starting anywhere, would
// multiply the states of the set's automaton on long alphanumeric runs
// (Base64 data), so it is tested apart: a digit outside ASCII takes at least
// two bytes, each >= 0x80, so 24 such characters end in 24 bytes that are
// ASCII letters or digits or >= 0x80.
constexpr std::string_view kTestedApart = "Discord Bot Token";

bool may_hold_discord_token(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t dot = 24; dot + 7 < size;) {
    const void* found = std::memchr(bytes + dot, '.', size - 7 - dot);
    if (found == nullptr) return false;
    dot = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
    bool shape = bytes[dot + 7] == '.';
    for (std::size_t i = dot + 1; shape && i < dot + 7; ++i) shape = is_token_byte(bytes[i]);
    for (std::size_t i = dot - 24; shape && i < dot; ++i) shape = is_ascii_alnum(bytes[i]) || bytes[i] >= 0x80;
    if (shape) return true;
    ++dot;
  }
  return false;
}

struct SharedSet {
  std::unique_ptr<RE2::Set> set;
  std::vector<std::size_t> entry;  // set index -> table index
  std::size_t apart = 0;           // table index of the entry tested apart
};

const SharedSet& shared_set() {
  static const SharedSet built = [] {
    SharedSet s;
    RE2::Options options;
    options.set_log_errors(false);
    // The set's automaton covers 40 patterns at once; room for its states
    // keeps long texts on the fast path.
    options.set_max_mem(64 << 20);
    s.set = std::make_unique<RE2::Set>(options, RE2::UNANCHORED);
    for (std::size_t i = 0; i < kPatternSources.size(); ++i) {
      const PatternSource& source = kPatternSources[i];
      if (source.label == kTestedApart) {
        s.apart = i;
        continue;
      }
      std::string error;
      if (s.set->Add(unicode_classes(source.pattern), &error) < 0) {
        std::fprintf(stderr, "quillory: built-in pattern does not compile: %s\n", error.c_str());
        std::abort();
      }
      s.entry.push_back(i);
    }
    if (!s.set->Compile()) {
      std::fprintf(stderr, "quillory: built-in pattern set does not compile\n");
      std::abort();
    }
    return s;
  }();
  return built;
}

}  // namespace

EntryMask re2_prescan(std::string_view text) {
  const SharedSet& s = shared_set();
  std::vector<int> hits;
  RE2::Set::ErrorInfo info{};
  // A set that runs out of memory for its automaton cannot tell: every entry may match.
  if (!s.set->Match(text, &hits, &info) && info.kind != RE2::Set::kNoError) return kEveryEntry;
  EntryMask mask = 0;
  for (int hit : hits) mask |= EntryMask{1} << s.entry[static_cast<std::size_t>(hit)];
  if (may_hold_discord_token(text)) mask |= EntryMask{1} << s.apart;
  return mask;
}

}  // namespace quillory::secrets
