// The six AI commands. They block on the model server, so they are declared
// async: the shell runs them on its worker pool and several may be in flight.
#include <string>
#include <vector>

#include "core/ai/ai.h"
#include "core/commands/registry.h"

namespace quillory::commands {
namespace {

json::Value to_json(std::string text) { return text; }

json::Value to_json(std::vector<std::string> list) {
  json::Array array;
  array.reserve(list.size());
  for (std::string& s : list) array.emplace_back(std::move(s));
  return array;
}

// Already checked by dispatch: every item is an object of three strings.
std::vector<ai::SearchEntry> search_entries(const json::Array& items) {
  std::vector<ai::SearchEntry> entries;
  entries.reserve(items.size());
  for (const json::Value& item : items) {
    entries.push_back(
        {item.find("id")->as_string(), item.find("preview")->as_string(), item.find("content_type")->as_string()});
  }
  return entries;
}

// Runs `operation` with the process's client and turns its answer into JSON.
template <class Operation>
Result<json::Value> with_client(Operation operation) {
  Result<const ai::ModelClient*> client = ai::shared_client();
  if (!client) return fail(client.error());
  auto answer = operation(**client);
  if (!answer) return fail(std::move(answer.error()));
  return to_json(std::move(*answer));
}

}  // namespace

void add_ai_commands(CommandTable& table) {
  const std::vector<Param> content_params{{"content", ArgKind::String}, {"contentType", ArgKind::String}};

  table.add({"ai_search",
             Mode::Async,
             {{"query", ArgKind::String}, {"entries", ArgKind::SearchEntries}},
             [](const Args& args) -> Result<json::Value> {
               std::vector<ai::SearchEntry> entries = search_entries(args.array("entries"));
               return with_client([&](const ai::ModelClient& client) {
                 return ai::semantic_search(client, args.string("query"), entries);
               });
             }});
  table.add({"ai_generate_label", Mode::Async, content_params, [](const Args& args) -> Result<json::Value> {
               return with_client([&](const ai::ModelClient& client) {
                 return ai::generate_label(client, args.string("content"), args.string("contentType"));
               });
             }});
  table.add({"ai_suggest_transform", Mode::Async, content_params, [](const Args& args) -> Result<json::Value> {
               return with_client([&](const ai::ModelClient& client) {
                 return ai::suggest_transform(client, args.string("content"), args.string("contentType"));
               });
             }});
  table.add({"ai_summarize", Mode::Async, content_params, [](const Args& args) -> Result<json::Value> {
               return with_client([&](const ai::ModelClient& client) {
                 return ai::summarize(client, args.string("content"), args.string("contentType"));
               });
             }});
  table.add({"ai_process", Mode::Async, {{"prompt", ArgKind::String}}, [](const Args& args) -> Result<json::Value> {
               return with_client(
                   [&](const ai::ModelClient& client) { return ai::process(client, args.string("prompt")); });
             }});
  // No failure of its own: a client that cannot be made means no server to reach.
  table.add({"ai_check_available", Mode::Async, {}, [](const Args&) -> Result<json::Value> {
               Result<const ai::ModelClient*> client = ai::shared_client();
               return json::Value(client && (*client)->check_available());
             }});
}

}  // namespace quillory::commands
