/*
 * Registers transform_content, which takes the transformation's name as an argument, and four
 * commands with the name fixed. Both kinds go through one helper, so their results and error texts
 * agree.
 */
#include "core/commands/registry.h"
#include "core/transform/transform.h"

namespace quillory::commands {
namespace {

Result<json::Value> transformed(std::string_view content, std::string_view name) {
  auto result = transform::apply_transformation(content, name);
  if (!result) return fail(std::move(result.error()));
  return json::Value(std::move(*result));
}

// A command named after a transformation gives exactly what transform_content
// gives for that name.
Command direct(std::string_view name) {
  // Command and lambda both keep `name` as a view, so its text must outlive the table; the string
  // literals passed in below do.
  return {name, Mode::Sync, {{"content", ArgKind::String}}, [name](const Args& args) {
            return transformed(args.string("content"), name);
          }};
}

}  // namespace

void add_transform_commands(CommandTable& table) {
  table.add({"transform_content",
             Mode::Sync,
             {{"content", ArgKind::String}, {"transformation", ArgKind::String}},
             [](const Args& args) { return transformed(args.string("content"), args.string("transformation")); }});
  for (std::string_view name : {"format_json", "minify_json", "decode_base64", "encode_base64"}) {
    table.add(direct(name));
  }
}

}  // namespace quillory::commands
