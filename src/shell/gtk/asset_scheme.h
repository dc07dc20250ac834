// Serves the embedded UI under quillory://app/ with its security headers.
// With `trace_startup`, the first request served prints the "first-asset" mark.
#pragma once

#include <webkit2/webkit2.h>

namespace quillory::shell::gtk {

void register_asset_scheme(WebKitWebContext* context, bool trace_startup);

}  // namespace quillory::shell::gtk
