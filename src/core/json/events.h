// Reading without a Value: the strict reader of json.h reports what it reads
// to a handler, for callers that want a summary of a large document rather
// than the document. Same acceptance and the same fault descriptions as
// json::parse. The handler interface is described in parser.h.
#pragma once

#include <string_view>
#include <utility>

#include "core/json/json.h"
#include "core/json/parser.h"

namespace quillory::json {

template <class Handler>
[[nodiscard]] Result<void> read_events(std::string_view text, Handler& handler, ReadOptions options = {}) {
  detail::Parser<Handler> parser(text, options.max_depth, handler);
  if (!parser.run()) return fail(std::move(parser.error()));
  return {};
}

}  // namespace quillory::json
