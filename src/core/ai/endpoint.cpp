// Where the AI commands send their requests: the address and model the page's
// settings name, checked before any clipboard text can travel there.
#include <algorithm>
#include <string>

#include "core/ai/ai.h"
#include "core/text/utf8.h"
#include "core/url/url.h"

namespace quillory::ai {
namespace {

constexpr std::string_view kInvalidUrl = "Invalid model server address: ";

// The WHATWG parser has already turned every IPv4 spelling ("127.1",
// "0x7f.0.0.1", "2130706433") into dotted decimal, and lower-cased domains.
bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (!host.starts_with("127.")) return false;
  return std::ranges::count(host, '.') == 3 &&
         std::ranges::all_of(host, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace

bool model_installed(std::span<const std::string> installed, std::string_view model) {
  std::string wanted(model);
  if (wanted.find(':') == std::string::npos) wanted += ":latest";
  return std::ranges::any_of(installed, [&](const std::string& name) { return name == model || name == wanted; });
}

Result<std::string> check_base_url(std::string_view text, bool allow_remote) {
  auto invalid = [&](std::string_view why) { return fail(std::string(kInvalidUrl) + std::string(why)); };
  auto url = url::parse(text);
  if (!url) return invalid(url::describe(url.error()));
  if (url->scheme() != "http" && url->scheme() != "https") return invalid("only http and https addresses are used");
  if (!url->username().empty() || !url->password().empty()) return invalid("a user name or password is not sent");
  if (url->query() || url->fragment()) return invalid("a query or fragment has no place in it");
  std::string_view host = url->host().value_or("");
  if (!allow_remote && !is_loopback_host(host)) return fail(std::string(kRemoteNotConfirmed) + text::echo(host));
  std::string base = url->origin();
  std::string_view path = url->path();
  while (path.ends_with('/')) path.remove_suffix(1);
  return base + std::string(path);
}

Result<std::shared_ptr<const ModelClient>> ModelEndpoint::client() const {
  if (std::shared_ptr<const ModelClient> current = client_.load()) return current;
  Result<ModelClient> made = ModelClient::create(ModelConfig{});
  if (!made) return fail(made.error());
  auto fresh = std::make_shared<const ModelClient>(std::move(*made));
  std::shared_ptr<const ModelClient> existing;
  // Two first callers at once: one client wins and both use it.
  if (!client_.compare_exchange_strong(existing, fresh)) return existing;
  return fresh;
}

void ModelEndpoint::set(ModelClient client) { client_.store(std::make_shared<const ModelClient>(std::move(client))); }

}  // namespace quillory::ai
