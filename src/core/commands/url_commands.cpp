/*
 * Registers parse_url, which hands its checked string to the URL parser and returns the parser's
 * result.
 */
#include "core/commands/registry.h"
#include "core/url/parse_url.h"

namespace quillory::commands {

void add_url_commands(CommandTable& table) {
  table.add({"parse_url", Mode::Sync, {{"urlStr", ArgKind::String}}, [](const Args& args) {
               return url::parse_url(args.string("urlStr"));
             }});
}

}  // namespace quillory::commands
