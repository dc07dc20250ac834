// Table-driven checks of apply_transformation: one row is a name, a content and
// the exact outcome (result text, or error text when `fails`).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/transform/transform.h"

namespace quillory::transform {

struct Case {
  std::string name;
  std::string content;
  std::string expected;
  bool fails = false;
};

inline Case failing(std::string name, std::string content, std::string error) {
  return {std::move(name), std::move(content), std::move(error), true};
}

inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << "(" << ::testing::PrintToString(c.content) << ")";
}

class CatalogueCase : public ::testing::TestWithParam<Case> {};

inline void check(const Case& c) {
  auto result = apply_transformation(c.content, c.name);
  if (c.fails) {
    ASSERT_FALSE(result.has_value()) << "result: " << ::testing::PrintToString(*result);
    EXPECT_EQ(result.error(), c.expected);
  } else {
    ASSERT_TRUE(result.has_value()) << "error: " << result.error();
    EXPECT_EQ(*result, c.expected);
  }
}

}  // namespace quillory::transform
