// One answer to a page's bridge call: a JSON text for the promise's value, or
// the message the promise rejects with.
#pragma once

#include <functional>
#include <string>

#include "core/json/json.h"

namespace quillory::shell {

struct Answer {
  bool ok = false;
  std::string text;  // JSON text when ok, else the error message

  static Answer value(const json::Value& value) { return {true, json::write(value)}; }
  static Answer error(std::string message) { return {false, std::move(message)}; }
};

// Settles one call. Called exactly once, on the main thread.
using Reply = std::function<void(Answer)>;

}  // namespace quillory::shell
