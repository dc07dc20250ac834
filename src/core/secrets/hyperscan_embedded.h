// The stand-in database serialized at build time (generated source).
#pragma once

#include <cstddef>

#include "core/secrets/prescan.h"

namespace quillory::secrets {

extern const unsigned char kEmbeddedDatabase[];
extern const std::size_t kEmbeddedDatabaseSize;
extern const EntryMask kEmbeddedWithoutStandIn;

}  // namespace quillory::secrets
