// Internals shared by the reader, the writer and the value model.
#pragma once

#include "core/json/json.h"

namespace quillory::json::detail {

// Orders members by key in byte order; of equal keys only the last survives.
void sort_members(Object& members);

}  // namespace quillory::json::detail
