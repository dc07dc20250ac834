// The AI commands. Those that reach the model server block on it, so they are
// declared async: the shell runs them on its worker pool and several may be in
// flight. ai_configure points them at the address and model of the page's
// settings; each table keeps its own endpoint.
#include <memory>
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

using Endpoint = std::shared_ptr<ai::ModelEndpoint>;

// Runs `operation` with the endpoint's client and turns its answer into JSON.
template <class Operation>
Result<json::Value> with_client(const Endpoint& endpoint, Operation operation) {
  auto client = endpoint->client();
  if (!client) return fail(client.error());
  auto answer = operation(**client);
  if (!answer) return fail(std::move(answer.error()));
  return to_json(std::move(*answer));
}

}  // namespace

void add_ai_commands(CommandTable& table) {
  auto endpoint = std::make_shared<ai::ModelEndpoint>();
  const std::vector<Param> content_params{{"content", ArgKind::String}, {"contentType", ArgKind::String}};

  table.add({"ai_search",
             Mode::Async,
             {{"query", ArgKind::String}, {"entries", ArgKind::SearchEntries}},
             [endpoint](const Args& args) -> Result<json::Value> {
               std::vector<ai::SearchEntry> entries = search_entries(args.array("entries"));
               return with_client(endpoint, [&](const ai::ModelClient& client) {
                 return ai::semantic_search(client, args.string("query"), entries);
               });
             }});
  table.add({"ai_generate_label", Mode::Async, content_params, [endpoint](const Args& args) -> Result<json::Value> {
               return with_client(endpoint, [&](const ai::ModelClient& client) {
                 return ai::generate_label(client, args.string("content"), args.string("contentType"));
               });
             }});
  table.add({"ai_suggest_transform", Mode::Async, content_params, [endpoint](const Args& args) -> Result<json::Value> {
               return with_client(endpoint, [&](const ai::ModelClient& client) {
                 return ai::suggest_transform(client, args.string("content"), args.string("contentType"));
               });
             }});
  table.add({"ai_summarize", Mode::Async, content_params, [endpoint](const Args& args) -> Result<json::Value> {
               return with_client(endpoint, [&](const ai::ModelClient& client) {
                 return ai::summarize(client, args.string("content"), args.string("contentType"));
               });
             }});
  table.add(
      {"ai_process", Mode::Async, {{"prompt", ArgKind::String}}, [endpoint](const Args& args) -> Result<json::Value> {
         return with_client(endpoint,
                            [&](const ai::ModelClient& client) { return ai::process(client, args.string("prompt")); });
       }});
  // No failure of its own: a client that cannot be made means no server to reach.
  table.add({"ai_check_available",
             Mode::Async,
             {},
             [endpoint](const Args&) -> Result<json::Value> {
               auto client = endpoint->client();
               return json::Value(client && (*client)->check_available());
             },
             Lane::Probe});
  // Takes effect for every request that starts after it; a refused address or
  // model leaves the endpoint as it was. Answers what is in use.
  table.add({"ai_configure",
             Mode::Sync,
             {{"baseUrl", ArgKind::String}, {"model", ArgKind::String}, {"allowRemote", ArgKind::Boolean}},
             [endpoint](const Args& args) -> Result<json::Value> {
               Result<std::string> base = ai::check_base_url(args.string("baseUrl"), args.boolean("allowRemote"));
               if (!base) return fail(std::move(base.error()));
               const std::string& model = args.string("model");
               if (model.empty() || model.find_first_of(" \t\r\n") != std::string::npos) {
                 return fail(std::string("Invalid model name: ") + (model.empty() ? "empty" : "it holds white space"));
               }
               ai::ModelConfig config;
               config.base_url = std::move(*base);
               config.model = model;
               Result<ai::ModelClient> client = ai::ModelClient::create(config);
               if (!client) return fail(std::move(client.error()));
               endpoint->set(std::move(*client));
               return json::Object{{"baseUrl", config.base_url}, {"model", config.model}};
             }});
  // What the endpoint uses and what the server says of it: reachable, and
  // whether the model is among those it has installed.
  table.add({"ai_status",
             Mode::Async,
             {},
             [endpoint](const Args&) -> Result<json::Value> {
               auto client = endpoint->client();
               if (!client) return fail(client.error());
               const ai::ModelConfig& config = (*client)->config();
               Result<std::vector<std::string>> models = (*client)->list_models();
               return json::Object{{"baseUrl", config.base_url},
                                   {"model", config.model},
                                   {"available", models.has_value()},
                                   {"modelInstalled", models && ai::model_installed(*models, config.model)}};
             },
             Lane::Probe});
}

}  // namespace quillory::commands
