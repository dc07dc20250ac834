/*
 * Registers the detection commands, which are synchronous and take one string each. Dispatch has
 * checked that string before a lambda runs, so the lambdas go straight to the detect and secrets
 * functions and hand back what those return.
 */
#include "core/commands/registry.h"
#include "core/detect/detect.h"
#include "core/detect/parsers.h"
#include "core/secrets/risky_apps.h"

namespace quillory::commands {

void add_detect_commands(CommandTable& table) {
  table.add({"detect_content", Mode::Sync, {{"content", ArgKind::String}}, [](const Args& args) -> Result<json::Value> {
               return detect::to_json(detect::detect_content(args.string("content")));
             }});
  table.add({"get_jwt_info", Mode::Sync, {{"token", ArgKind::String}}, [](const Args& args) {
               return detect::decode_jwt(args.string("token"));
             }});
  // The parser's result becomes the command's result, so a failure's text reaches the caller
  // unchanged.
  table.add({"parse_timestamp", Mode::Sync, {{"timestamp", ArgKind::String}}, [](const Args& args) {
               return detect::parse_timestamp(args.string("timestamp"));
             }});
  table.add({"parse_color", Mode::Sync, {{"color", ArgKind::String}}, [](const Args& args) {
               return detect::parse_color(args.string("color"));
             }});
  // Has no failure path: whatever the name is, the answer is a JSON value.
  table.add(
      {"check_risky_app", Mode::Sync, {{"appName", ArgKind::String}}, [](const Args& args) -> Result<json::Value> {
         return json::Value(secrets::is_risky_app(args.string("appName")));
       }});
}

}  // namespace quillory::commands
