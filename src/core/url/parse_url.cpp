/*
 * Takes an address apart into a JSON record and builds a copy without the known tracking
 * parameters. One pass over the decoded query pairs fills the parameter list, the tracking list
 * and the query to keep. The copy is rebuilt from that query when a tracking name was found;
 * otherwise it is the input text.
 */
#include "core/url/parse_url.h"

#include <algorithm>
#include <string>

#include "core/url/encoding.h"
#include "core/url/url.h"

namespace quillory::url {
namespace {

// A decoded name or value written back into a query. Besides what the query
// set encodes, "%", "&" and "+" (and "=" in a name) are escaped so that the
// rebuilt query reads back as the same parameters.
constexpr detail::EncodeSet kCleanValueSet = detail::kQuerySet.with("%&+");
constexpr detail::EncodeSet kCleanNameSet = kCleanValueSet.with("=");

json::Value optional_text(std::optional<std::string_view> text) {
  if (!text) return nullptr;
  return json::Value(*text);
}

}  // namespace

bool is_tracking_param(std::string_view name) {
  return std::ranges::find(TRACKING_PARAMS, name) != TRACKING_PARAMS.end();
}

Result<json::Value> parse_url(std::string_view text) {
  auto parsed = parse(text);
  if (!parsed) return fail("Invalid URL: " + std::string(describe(parsed.error())));
  Url& url = *parsed;

  FormPairs params;
  if (auto query = url.query()) params = parse_form(*query);

  json::Array param_list;
  json::Array tracking;
  std::string kept_query;
  bool kept_any = false;
  for (const auto& [name, value] : params) {
    // Tracking parameters are listed here as well; they are left out of the kept query alone.
    param_list.push_back(json::Array{json::Value(name), json::Value(value)});
    if (is_tracking_param(name)) {
      tracking.push_back(json::Value(name));
      continue;
    }
    if (kept_any) kept_query.push_back('&');
    kept_any = true;
    detail::percent_encode<kCleanNameSet>(kept_query, name);
    // The "=" is written even before an empty value, so a rebuilt query has "a=" where the input
    // had a bare "a".
    kept_query.push_back('=');
    detail::percent_encode<kCleanValueSet>(kept_query, value);
  }

  std::string clean_url;
  if (tracking.empty()) {
    // Returned as given, not normalized: spaces around the address or capitals in its host stay.
    clean_url.assign(text);
  } else {
    // Work on a copy, as the record below still reports the original query.
    Url cleaned = url;
    // If every parameter was dropped, nullopt removes the "?" too.
    cleaned.set_query(kept_any ? std::optional<std::string_view>(kept_query) : std::nullopt);
    clean_url = cleaned.href();
  }

  json::Object record;
  record.push_back({"cleanUrl", json::Value(std::move(clean_url))});
  record.push_back({"fragment", optional_text(url.fragment())});
  record.push_back({"hasTrackingParams", json::Value(!tracking.empty())});
  record.push_back({"host", optional_text(url.host())});
  record.push_back({"params", json::Value(std::move(param_list))});
  record.push_back({"path", json::Value(url.path())});
  if (auto port = url.port()) {
    record.push_back({"port", json::Value(static_cast<int>(*port))});
  } else {
    record.push_back({"port", nullptr});
  }
  record.push_back({"protocol", json::Value(url.scheme())});
  record.push_back({"query", optional_text(url.query())});
  record.push_back({"trackingParams", json::Value(std::move(tracking))});
  return json::Value(std::move(record));
}

}  // namespace quillory::url
