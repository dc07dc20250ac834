// Prefilters for the secret scan: one pass over the text tells which table
// entries may match, so that RE2 searches for those only. Each prefilter may
// name more entries than match, never fewer, so the scan's result does not
// depend on which one ran.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/secrets/pattern_sources.h"
#include "core/secrets/secrets.h"

namespace quillory::secrets {

// Bit i stands for entry i of the table.
using EntryMask = std::uint64_t;
static_assert(kPatternSources.size() <= 64);
inline constexpr EntryMask kEveryEntry = (EntryMask{1} << kPatternSources.size()) - 1;

enum class Prescan : std::uint8_t {
  Re2Set,     // RE2's multi-pattern set; always built
  Hyperscan,  // Hyperscan over byte-level stand-ins; where the library was found
};

// Whether this build, on this machine, can run the prefilter.
bool prescan_available(Prescan engine);

// The entries that may match somewhere in `text`.
EntryMask prescan(Prescan engine, std::string_view text);

// find_secret with the given prefilter (Re2Set where the one asked for is
// not available); find_secret itself takes the fastest available.
std::optional<SecretMatch> find_secret_with(Prescan engine, std::string_view text);

}  // namespace quillory::secrets
