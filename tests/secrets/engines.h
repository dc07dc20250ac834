// The prefilters this build can run, for suites that run through each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/secrets/prescan.h"

namespace quillory::secrets {

inline std::vector<Prescan> available_prescans() {
  std::vector<Prescan> engines{Prescan::Re2Set};
  if (prescan_available(Prescan::Hyperscan)) engines.push_back(Prescan::Hyperscan);
  return engines;
}

inline std::string prescan_name(Prescan engine) { return engine == Prescan::Re2Set ? "Re2Set" : "Hyperscan"; }

inline std::string prescan_test_name(const testing::TestParamInfo<Prescan>& info) { return prescan_name(info.param); }

}  // namespace quillory::secrets
