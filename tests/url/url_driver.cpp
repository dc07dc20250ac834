// Reads one JSON string per line (an address, or [address, base]) and prints
// one JSON object per line with the parts the URL API exposes, or
// {"failure": description}. Used by the differential test against Node.
#include <iostream>
#include <string>

#include "core/json/json.h"
#include "core/url/url.h"

namespace {

using quillory::json::quote;

std::string describe_url(const quillory::url::Url& url) {
  auto q = url.query();
  auto f = url.fragment();
  std::string host(url.host().value_or(""));
  std::string port = url.port() ? std::to_string(*url.port()) : "";
  std::string out = "{\"href\":" + quote(url.href());
  out += ",\"protocol\":" + quote(std::string(url.scheme()) + ":");
  out += ",\"username\":" + quote(url.username());
  out += ",\"password\":" + quote(url.password());
  out += ",\"host\":" + quote(port.empty() ? host : host + ":" + port);
  out += ",\"hostname\":" + quote(host);
  out += ",\"port\":" + quote(port);
  out += ",\"pathname\":" + quote(url.path());
  out += ",\"search\":" + quote(q && !q->empty() ? "?" + std::string(*q) : "");
  out += ",\"hash\":" + quote(f && !f->empty() ? "#" + std::string(*f) : "");
  out += ",\"origin\":" + quote(url.origin());
  out += ",\"searchParams\":" + quote(quillory::url::serialize_form(quillory::url::parse_form(q.value_or(""))));
  out += "}";
  return out;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    auto value = quillory::json::parse(line);
    std::string input, base_text;
    bool has_base = false;
    if (value && value->is_string()) {
      input = value->as_string();
    } else if (value && value->is_array() && value->as_array().size() == 2) {
      input = value->as_array()[0].as_string();
      base_text = value->as_array()[1].as_string();
      has_base = true;
    } else {
      std::cout << "{\"error\":\"bad line\"}\n";
      continue;
    }
    std::expected<quillory::url::Url, quillory::url::Failure> base =
        std::unexpected(quillory::url::Failure::RelativeUrlWithoutBase);
    if (has_base) base = quillory::url::parse(base_text);
    if (has_base && !base) {
      std::cout << "{\"failure\":" << quote(describe(base.error())) << ",\"base\":true}\n";
      continue;
    }
    auto url = quillory::url::parse(input, has_base ? &*base : nullptr);
    if (url) {
      std::cout << describe_url(*url) << "\n";
    } else {
      std::cout << "{\"failure\":" << quote(describe(url.error())) << "}\n";
    }
  }
  return 0;
}
