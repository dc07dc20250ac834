/*
 * Registers get_frontmost_app, which asks the platform's query for a raw name, cleans it, and
 * answers JSON null when no name remains.
 */
#include "core/commands/platform.h"
#include "core/commands/registry.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace quillory::commands {

std::optional<std::string> clean_app_name(std::string_view raw) {
  std::string valid = text::to_valid_utf8(raw);
  // The view points into `valid`, so the result has to be copied out before returning.
  std::string_view trimmed = text::trim_white_space(valid);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

void add_platform_commands(CommandTable& table, const Platform& platform) {
  table.add({"get_frontmost_app", Mode::Sync, {}, [query = platform.frontmost_app](const Args&) -> Result<json::Value> {
               // Calling an empty std::function would throw, hence the test first.
               std::optional<std::string> raw = query ? query() : std::nullopt;
               std::optional<std::string> name = raw ? clean_app_name(*raw) : std::nullopt;
               if (!name) return json::Value(nullptr);
               return json::Value(std::move(*name));
             }});
}

}  // namespace quillory::commands
