#include "core/secrets/risky_apps.h"

#include <string>

#include "core/text/unicode.h"

namespace quillory::secrets {

bool is_risky_app(std::string_view app_name) {
  static const std::array<std::string, RISKY_APPS.size()> entries = [] {
    std::array<std::string, RISKY_APPS.size()> lowered;
    for (std::size_t i = 0; i < RISKY_APPS.size(); ++i) lowered[i] = text::to_lower(RISKY_APPS[i]);
    return lowered;
  }();
  const std::string name = text::to_lower(app_name);
  for (const std::string& entry : entries) {
    if (name.find(entry) != std::string::npos) return true;
  }
  return false;
}

}  // namespace quillory::secrets
