// Small helpers for comparing results whole in the JSON suites.
#pragma once

#include <string>

#include "core/result.h"

namespace quillory::json::testing {

// The error text, or "(accepted)" when there is none.
template <class T>
std::string fault_of(const Result<T>& result) {
  return result.has_value() ? std::string("(accepted)") : result.error();
}

// The text, or "(fault) " and the error.
inline std::string text_of(const Result<std::string>& result) {
  return result.has_value() ? *result : "(fault) " + result.error();
}

}  // namespace quillory::json::testing
