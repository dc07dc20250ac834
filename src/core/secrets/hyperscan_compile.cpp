#include "core/secrets/hyperscan_compile.h"

#include <string>
#include <vector>

#include "core/secrets/byte_superset.h"

namespace quillory::secrets {

CompiledStandIns compile_stand_ins(const hs_platform_info_t* platform) {
  CompiledStandIns out;
  std::vector<std::string> expressions;
  std::vector<unsigned> ids;
  for (std::size_t i = 0; i < kPatternSources.size(); ++i) {
    auto stand_in = byte_superset(kPatternSources[i].pattern);
    if (!stand_in) {
      out.without_stand_in |= EntryMask{1} << i;
      continue;
    }
    expressions.push_back(std::move(*stand_in));
    ids.push_back(static_cast<unsigned>(i));
  }
  // The pointers refer into expressions, so they are collected only once that vector has stopped
  // growing.
  std::vector<const char*> texts;
  for (const std::string& e : expressions) texts.push_back(e.c_str());
  // One report per entry and scan is all the prefilter needs.
  std::vector<unsigned> flags(expressions.size(), HS_FLAG_SINGLEMATCH);
  hs_compile_error_t* error = nullptr;
  if (hs_compile_multi(texts.data(), flags.data(), ids.data(), static_cast<unsigned>(texts.size()), HS_MODE_BLOCK,
                       platform, &out.db, &error) != HS_SUCCESS) {
    hs_free_compile_error(error);
    out.db = nullptr;
  }
  return out;
}

}  // namespace quillory::secrets
