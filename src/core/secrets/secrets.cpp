/*
 * Finds the first table entry that matches a text, in two stages. A prefilter reduces the table to
 * a mask of candidates, then the compiled pattern of each candidate is searched in table order
 * until one matches, and the hit is returned with its masked form. The compiled table and the
 * choice of prefilter are function-local statics, set up on first use and shared by later calls.
 */
#include "core/secrets/secrets.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/secrets/pattern_sources.h"
#include "core/secrets/prescan.h"
#include "core/secrets/re2_prescan.h"
#include "core/secrets/unicode_regex.h"
#ifdef QUILLORY_WITH_HYPERSCAN
#include "core/secrets/hyperscan_prescan.h"
#endif

namespace quillory::secrets {
namespace {

struct Table {
  std::vector<std::unique_ptr<const RE2>> compiled;
  std::vector<SecretPattern> entries;
};

const Table& table() {
  static const Table built = [] {
    Table t;
    for (const PatternSource& source : kPatternSources) {
      t.compiled.push_back(compile_pattern(source.pattern));
      // The entry borrows the pattern that compiled owns; the RE2 object stays at its heap address
      // when the vectors grow or the table is moved.
      t.entries.push_back({source.label, t.compiled.back().get()});
    }
    return t;
  }();
  return built;
}

Prescan fastest_prescan() {
  static const Prescan fastest = prescan_available(Prescan::Hyperscan) ? Prescan::Hyperscan : Prescan::Re2Set;
  return fastest;
}

}  // namespace

bool prescan_available(Prescan engine) {
  switch (engine) {
    case Prescan::Re2Set: return true;
    case Prescan::Hyperscan:
#ifdef QUILLORY_WITH_HYPERSCAN
      return hyperscan_ready();
#else
      return false;
#endif
  }
  return false;
}

EntryMask prescan(Prescan engine, std::string_view text) {
#ifdef QUILLORY_WITH_HYPERSCAN
  // Hyperscan takes 32-bit lengths; a longer text goes to the RE2 set.
  if (engine == Prescan::Hyperscan && text.size() <= UINT32_MAX && hyperscan_ready()) return hyperscan_prescan(text);
#endif
  (void)engine;
  // Also serves a request for Hyperscan that cannot be met, so the caller gets a valid mask either
  // way.
  return re2_prescan(text);
}

std::optional<SecretMatch> find_secret_with(Prescan engine, std::string_view text) {
  const Table& t = table();
  // Only entries that may match are searched, in table order, for their
  // leftmost-first match; the first that has one decides.
  for (EntryMask candidates = prescan(engine, text); candidates != 0; candidates &= candidates - 1) {
    // The lowest set bit is the earliest entry, and the loop step clears it: mask 0b1010 tries
    // entry 1, then 0b1000 leaves entry 3.
    const SecretPattern& entry = t.entries[static_cast<std::size_t>(std::countr_zero(candidates))];
    re2::StringPiece match;
    if (entry.regex->Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) {
      std::string matched(match.data(), match.size());
      std::string masked = mask_secret(matched, entry.label);
      return SecretMatch{std::string(entry.label), std::move(matched), std::move(masked)};
    }
  }
  return std::nullopt;
}

std::span<const SecretPattern> SECRET_PATTERNS() { return table().entries; }

std::optional<SecretMatch> find_secret(std::string_view text) { return find_secret_with(fastest_prescan(), text); }

}  // namespace quillory::secrets
