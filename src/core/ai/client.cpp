// The model client over libcurl. libcurl is set up once per process; every
// request gets its own easy handle, so concurrent requests share no handle and
// the client itself needs no lock. libcurl is loaded when the first client is
// made: with the libraries it brings (TLS, Kerberos, LDAP, SSH...) it would
// otherwise weigh on every start of the command line.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "core/ai/ai.h"
#include "core/json/json.h"
#include "core/text/unicode.h"

namespace quillory::ai {
namespace {

constexpr std::string_view kConnectFailure = "Failed to connect to Ollama: ";
constexpr std::string_view kStatusFailure = "Ollama returned an error";
constexpr std::string_view kParseFailure = "Failed to parse Ollama response: ";
constexpr std::string_view kClientFailure = "Failed to create HTTP client - check system TLS/network configuration";
constexpr std::string_view kTooLarge = "Model response too large";

// The libcurl functions the client calls.
struct Curl {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// Loaded and set up once per process (never unloaded); nullptr when libcurl
// cannot be loaded or set up.
const Curl* curl() {
  static const std::optional<Curl> loaded = []() -> std::optional<Curl> {
    void* library = ::dlopen(QUILLORY_LIBCURL, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    Curl api{};
    bool complete = true;
    auto bind = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
      complete = complete && function != nullptr;
    };
    bind(api.global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_perform, "curl_easy_perform");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    if (!complete || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
    return api;
  }();
  return loaded ? &*loaded : nullptr;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

// What one reply may bring: its headers, and the body that is read whole.
constexpr std::size_t kMaxHeaderBytes = 1 << 20;

// One request's state, shared with libcurl's callbacks.
struct Exchange {
  CURL* handle = nullptr;
  bool want_body = false;
  bool response_arrived = false;  // the final status line and headers are in
  bool too_large = false;         // the transfer was ended at a bound below
  long status = 0;
  std::size_t header_bytes = 0;
  std::string body;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  std::string_view line(data, size * count);
  exchange->header_bytes += line.size();
  if (exchange->header_bytes > kMaxHeaderBytes) {
    exchange->too_large = true;
    return 0;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl()->easy_getinfo(exchange->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {  // 1xx interim answers are not the response
      exchange->response_arrived = true;
      exchange->status = status;
      // A body we do not want is never read: end the transfer with the headers.
      if (!exchange->want_body || !is_success(status)) return 0;
    }
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  if (!exchange->want_body || !is_success(exchange->status)) return 0;
  // A server may send any amount, or never stop: past the bound the transfer
  // ends here, before the reply is held in memory.
  if (size * count > kMaxBodyBytes - exchange->body.size()) {
    exchange->too_large = true;
    return 0;
  }
  exchange->body.append(data, size * count);
  return size * count;
}

struct Outcome {
  CURLcode code = CURLE_OK;
  std::string description;  // of a failed transfer
};

struct EasyDeleter {
  void operator()(CURL* handle) const { curl()->easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl()->slist_free_all(list); }
};

// Runs one request; GET when `post_body` is null.
// Only reached through a client, which exists only once libcurl is loaded.
Outcome perform(const ModelConfig& config, std::string_view path, const std::string* post_body, Exchange& exchange) {
  const Curl& api = *curl();
  std::unique_ptr<CURL, EasyDeleter> handle(api.easy_init());
  if (!handle) return {CURLE_OUT_OF_MEMORY, api.easy_strerror(CURLE_OUT_OF_MEMORY)};
  exchange.handle = handle.get();
  char error_buffer[CURL_ERROR_SIZE] = {};
  std::string url = config.base_url + std::string(path);
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;

  CURLcode setup = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (setup == CURLE_OK) setup = api.easy_setopt(handle.get(), option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROXY, "");     // the server is on loopback: never through a proxy from the environment
  set(CURLOPT_NOSIGNAL, 1L);  // timeouts without signals, as threads require
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(config.time_limit.count()));
  set(CURLOPT_HEADERFUNCTION, &on_header);
  set(CURLOPT_HEADERDATA, &exchange);
  set(CURLOPT_WRITEFUNCTION, &on_body);
  set(CURLOPT_WRITEDATA, &exchange);
  if (post_body != nullptr) {
    curl_slist* list = api.slist_append(nullptr, "Content-Type: application/json");
    if (list != nullptr) {
      // No "Expect: 100-continue" round trip before a larger prompt.
      curl_slist* more = api.slist_append(list, "Expect:");
      if (more == nullptr) api.slist_free_all(list);
      list = more;
    }
    headers.reset(list);
    if (!headers) return {CURLE_OUT_OF_MEMORY, api.easy_strerror(CURLE_OUT_OF_MEMORY)};
    set(CURLOPT_HTTPHEADER, headers.get());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
    set(CURLOPT_POSTFIELDS, post_body->data());
  }
  if (setup != CURLE_OK) return {setup, api.easy_strerror(setup)};

  CURLcode code = api.easy_perform(handle.get());
  if (code == CURLE_OK) return {};
  std::string description = error_buffer[0] != '\0' ? error_buffer : api.easy_strerror(code);
  return {code, std::move(description)};
}

std::string generate_body(const ModelConfig& config, std::string_view prompt, std::uint32_t num_predict) {
  // Members in the server's declared order.
  json::Object options{{"temperature", 0.3}, {"num_predict", std::uint64_t{num_predict}}};
  json::Object request{{"model", config.model}, {"prompt", prompt}, {"stream", false}, {"options", std::move(options)}};
  return json::write(request);
}

Result<std::string> read_answer(const std::string& body) {
  Result<json::Value> reply = json::parse(body);
  if (!reply) return fail(std::string(kParseFailure) + reply.error());
  if (!reply->is_object()) return fail(std::string(kParseFailure) + "expected a JSON object");
  const json::Value* response = reply->find("response");
  if (response == nullptr) return fail(std::string(kParseFailure) + "missing field `response`");
  if (!response->is_string()) {
    return fail(std::string(kParseFailure) + "invalid type for field `response`: expected a string");
  }
  if (response->as_string().size() > kMaxAnswerBytes) return fail(std::string(kTooLarge));
  return std::string(text::trim_white_space(response->as_string()));
}

}  // namespace

Result<ModelClient> ModelClient::create(ModelConfig config) {
  if (curl() == nullptr) return fail(std::string(kClientFailure));
  return ModelClient(std::move(config));
}

Result<std::string> ModelClient::generate(std::string_view prompt, std::uint32_t num_predict) const {
  std::string body = generate_body(config_, prompt, num_predict);
  Exchange exchange;
  exchange.want_body = true;
  Outcome outcome = perform(config_, "/api/generate", &body, exchange);
  if (exchange.too_large) return fail(std::string(kTooLarge));
  if (!exchange.response_arrived) return fail(std::string(kConnectFailure) + outcome.description);
  if (!is_success(exchange.status)) return fail(std::string(kStatusFailure));
  if (outcome.code != CURLE_OK) {
    return fail(std::string(kParseFailure) + "error reading the response body: " + outcome.description);
  }
  return read_answer(exchange.body);
}

bool ModelClient::check_available() const {
  Exchange exchange;
  perform(config_, "/api/tags", nullptr, exchange);
  return exchange.response_arrived && is_success(exchange.status);
}

Result<std::vector<std::string>> ModelClient::list_models() const {
  Exchange exchange;
  exchange.want_body = true;
  Outcome outcome = perform(config_, "/api/tags", nullptr, exchange);
  if (exchange.too_large) return fail(std::string(kTooLarge));
  if (!exchange.response_arrived) return fail(std::string(kConnectFailure) + outcome.description);
  if (!is_success(exchange.status)) return fail(std::string(kStatusFailure));
  if (outcome.code != CURLE_OK) {
    return fail(std::string(kParseFailure) + "error reading the response body: " + outcome.description);
  }
  Result<json::Value> reply = json::parse(exchange.body);
  if (!reply) return fail(std::string(kParseFailure) + reply.error());
  const json::Value* models = reply->is_object() ? reply->find("models") : nullptr;
  if (models == nullptr || !models->is_array()) return fail(std::string(kParseFailure) + "missing list `models`");
  std::vector<std::string> names;
  for (const json::Value& model : models->as_array()) {
    const json::Value* name = model.is_object() ? model.find("name") : nullptr;
    if (name != nullptr && name->is_string()) names.push_back(name->as_string());
  }
  return names;
}

Result<const ModelClient*> shared_client() {
  static const Result<ModelClient> client = ModelClient::create(ModelConfig{});
  if (!client) return fail(client.error());
  return &*client;
}

}  // namespace quillory::ai
