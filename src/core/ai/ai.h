// The AI assistant's side of the core: a client of the local model server
// (Ollama's /api/generate and /api/tags over plain HTTP on loopback) and the
// prompts and answer readers of the AI commands.
//
// Every function here blocks until the server answers or the time limit passes;
// the shell runs them on its worker pool, never on the window's thread. A
// client holds only its configuration, so one instance serves any number of
// threads at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quillory::ai {

// Where the model server is and how long one request may take. The defaults are
// the product's fixed values; tests point a client of their own elsewhere.
struct ModelConfig {
  std::string base_url = "http://127.0.0.1:11434";
  std::string model = "llama3.2:1b";
  // Covers connecting, sending and receiving the whole reply.
  std::chrono::milliseconds time_limit{30'000};
};

// What a reply may hold. A larger one fails with "Model response too large",
// and its body is never read past kMaxBodyBytes.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;  // the `response` text
inline constexpr std::size_t kMaxBodyBytes = std::size_t{4} << 20;    // a whole reply body

class ModelClient {
 public:
  // Fails with "Failed to create HTTP client - check system TLS/network
  // configuration" when the HTTP library cannot be set up.
  [[nodiscard]] static Result<ModelClient> create(ModelConfig config);

  // One completion. Errors: "Failed to connect to Ollama: <description>" when no
  // response arrives, "Ollama returned an error" for a status outside 200-299,
  // "Failed to parse Ollama response: <description>" when the body cannot be
  // read or holds no string `response`, "Model response too large" past the
  // bounds above. The answer is trimmed of Unicode White_Space and otherwise
  // unchanged.
  [[nodiscard]] Result<std::string> generate(std::string_view prompt, std::uint32_t num_predict) const;

  // True when GET /api/tags answers with a 2xx status; the body is never read.
  bool check_available() const;

  // The names of the models the server has installed (GET /api/tags); fails
  // as generate does when no answer, no readable list or a body past
  // kMaxBodyBytes comes back.
  [[nodiscard]] Result<std::vector<std::string>> list_models() const;

  const ModelConfig& config() const { return config_; }

 private:
  explicit ModelClient(ModelConfig config) : config_(std::move(config)) {}
  ModelConfig config_;
};

// The process-wide client with the fixed address, model and limit, created by
// the first caller and kept until the process ends.
[[nodiscard]] Result<const ModelClient*> shared_client();

// Whether `model` is among the server's `installed` names; a name without a
// tag stands for its ":latest".
bool model_installed(std::span<const std::string> installed, std::string_view model);

// A model server address as the user typed it, checked and written as the
// client uses it (origin and path, no trailing "/"). Only http and https, no
// user name, password, query or fragment. A host off the loopback interface
// (127.0.0.0/8, localhost, [::1]) is refused with kRemoteNotConfirmed unless
// `allow_remote`: clipboard texts travel to that address.
[[nodiscard]] Result<std::string> check_base_url(std::string_view text, bool allow_remote);
inline constexpr std::string_view kRemoteNotConfirmed = "Remote model server not confirmed: ";

// The client the AI commands use now. It starts with the fixed defaults; the
// page's settings replace it. Readers on the worker threads and the writer on
// the main thread meet only in the atomic pointer.
class ModelEndpoint {
 public:
  // Fails as ModelClient::create does.
  [[nodiscard]] Result<std::shared_ptr<const ModelClient>> client() const;
  void set(ModelClient client);

 private:
  mutable std::atomic<std::shared_ptr<const ModelClient>> client_;
};

// One candidate of a semantic search, as the page sends it.
struct SearchEntry {
  std::string id;
  std::string preview;
  std::string content_type;
};

// The five AI operations. Each builds its prompt, asks `client.generate` and
// shapes the answer; errors are generate's, unchanged.
[[nodiscard]] Result<std::string> process(const ModelClient& client, std::string_view prompt);
[[nodiscard]] Result<std::string> summarize(const ModelClient& client, std::string_view content,
                                            std::string_view content_type);
[[nodiscard]] Result<std::string> generate_label(const ModelClient& client, std::string_view content,
                                                 std::string_view content_type);
// At most three lower-cased action words.
[[nodiscard]] Result<std::vector<std::string>> suggest_transform(const ModelClient& client, std::string_view content,
                                                                 std::string_view content_type);
// At most five identifiers of `entries`, in the order the model named them.
[[nodiscard]] Result<std::vector<std::string>> semantic_search(const ModelClient& client, std::string_view query,
                                                               std::span<const SearchEntry> entries);

}  // namespace quillory::ai
