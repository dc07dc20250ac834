// Serves the embedded UI under quillory://app/ with its security headers.
#pragma once

#include <webkit2/webkit2.h>

namespace quillory::shell::gtk {

void register_asset_scheme(WebKitWebContext* context);

}  // namespace quillory::shell::gtk
