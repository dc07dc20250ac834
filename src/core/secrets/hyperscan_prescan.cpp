#include "core/secrets/hyperscan_prescan.h"

#include <hs.h>

#include <climits>
#include <memory>
#include <string>

#include "core/secrets/hyperscan_compile.h"
#include "core/secrets/hyperscan_embedded.h"

namespace quillory::secrets {
namespace {

struct ScratchFree {
  void operator()(hs_scratch_t* scratch) const { hs_free_scratch(scratch); }
};
using Scratch = std::unique_ptr<hs_scratch_t, ScratchFree>;

struct Database {
  hs_database_t* db = nullptr;  // lives as long as the process
  Scratch prototype;            // cloned once per thread that scans
  EntryMask without_stand_in = 0;
};

int on_match(unsigned int id, unsigned long long, unsigned long long, unsigned int, void* context) {
  *static_cast<EntryMask*>(context) |= EntryMask{1} << id;
  return 0;
}

EntryMask scan(const Database& d, hs_scratch_t* scratch, std::string_view text) {
  // hs_scan takes a 32-bit length.
  if (text.size() > UINT_MAX) return kEveryEntry;
  if (text.empty()) return d.without_stand_in;
  EntryMask found = d.without_stand_in;
  if (hs_scan(d.db, text.data(), static_cast<unsigned>(text.size()), 0, scratch, on_match, &found) != HS_SUCCESS) {
    return kEveryEntry;
  }
  return found;
}

// Texts on which a faulty build of the library was seen to miss the match
// (Vectorscan 5.4.9 loses "[^@]+@" after a run of some 70 bytes).
bool finds_known_matches(const Database& d) {
  const std::string run(100, ':');
  const struct {
    std::string_view label;
    std::string text;
  } probes[] = {{"Redis URL", "redis://" + run + "x@y"}, {"MySQL Connection String", "mysql://u" + run + "p@h"}};
  for (const auto& probe : probes) {
    std::size_t entry = 0;
    while (kPatternSources[entry].label != probe.label) ++entry;
    if ((scan(d, d.prototype.get(), probe.text) >> entry & 1) == 0) return false;
  }
  return true;
}

// The database embedded at build time; compiled here only when this library
// cannot load it (another version, another machine).
Database build() {
  Database d;
  if (hs_valid_platform() != HS_SUCCESS) return d;
  if (hs_deserialize_database(reinterpret_cast<const char*>(kEmbeddedDatabase), kEmbeddedDatabaseSize, &d.db) ==
      HS_SUCCESS) {
    d.without_stand_in = kEmbeddedWithoutStandIn;
  } else {
    const CompiledStandIns compiled = compile_stand_ins(nullptr);
    d.db = compiled.db;
    d.without_stand_in = compiled.without_stand_in;
    if (d.db == nullptr) return d;
  }
  hs_scratch_t* scratch = nullptr;
  if (hs_alloc_scratch(d.db, &scratch) == HS_SUCCESS) {
    d.prototype.reset(scratch);
    if (finds_known_matches(d)) return d;
    d.prototype.reset();
  }
  hs_free_database(d.db);
  d.db = nullptr;
  return d;
}

// Built once; a failure leaves db null and the scan with the RE2 prefilter.
const Database& database() {
  static const Database built = build();
  return built;
}

// Scratch space is per thread: a scan writes to it, the database is shared.
hs_scratch_t* thread_scratch(const Database& d) {
  thread_local Scratch scratch;
  if (!scratch) {
    hs_scratch_t* clone = nullptr;
    if (hs_clone_scratch(d.prototype.get(), &clone) != HS_SUCCESS) return nullptr;
    scratch.reset(clone);
  }
  return scratch.get();
}

}  // namespace

bool hyperscan_ready() { return database().db != nullptr; }

EntryMask hyperscan_prescan(std::string_view text) {
  const Database& d = database();
  if (d.db == nullptr) return kEveryEntry;
  hs_scratch_t* scratch = thread_scratch(d);
  if (scratch == nullptr) return kEveryEntry;
  return scan(d, scratch, text);
}

}  // namespace quillory::secrets
