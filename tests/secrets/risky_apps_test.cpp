#include "core/secrets/risky_apps.h"

#include <gtest/gtest.h>

namespace quillory::secrets {
namespace {

TEST(RiskyApps, FifteenNamesInOrder) {
  EXPECT_EQ(RISKY_APPS.size(), 15u);
  EXPECT_EQ(RISKY_APPS.front(), "Slack");
  EXPECT_EQ(RISKY_APPS[6], "X");
  EXPECT_EQ(RISKY_APPS.back(), "Brave");
}

TEST(RiskyApps, AnyEntryAnywhereInTheNameIgnoringCase) {
  struct Case {
    std::string_view name;
    bool risky;
  };
  for (auto [name, risky] : std::initializer_list<Case>{
           {"Google Chrome", true},
           {"Microsoft Outlook", true},
           {"SLACK", true},
           {"slack", true},
           {"Microsoft Teams (work or school)", true},
           {"Xcode", true},            // the entry "X"
           {"Microsoft Excel", true},  // "x" inside a word
           {"Searchlight", true},      // "arc" inside a word
           {"Firefox Developer Edition", true},
           {"Terminal", false},
           {"Quillory", false},
           {"Finder", false},
           {"Microsoft Team", false},
           {"", false},
           // Full lower-case mapping: capital letters outside ASCII fold too.
           {"\u00C9DITEUR MAIL", true},
           {"\xFF\xFE", false},
       }) {
    EXPECT_EQ(is_risky_app(name), risky) << name;
  }
}

}  // namespace
}  // namespace quillory::secrets
