// The `parse_url` record: a web address taken apart for the UI, with its
// query parameters and a copy of the address without tracking parameters.
#pragma once

#include <array>
#include <string_view>

#include "core/json/json.h"
#include "core/result.h"

namespace quillory::url {

// Query parameter names that only serve tracking, compared case-sensitively.
inline constexpr std::array<std::string_view, 15> TRACKING_PARAMS = {
    "utm_source", "utm_medium", "utm_campaign", "utm_term", "utm_content", "fbclid", "gclid", "msclkid",
    "mc_eid",     "mc_cid",     "ref",          "source",   "campaign_id", "_ga",    "_gl",
};

bool is_tracking_param(std::string_view name);

// Parses `text` as an absolute URL (any scheme) into the record with the
// members cleanUrl, fragment, hasTrackingParams, host, params, path, port,
// protocol, query, trackingParams (in that order). Fails with
// "Invalid URL: " and the parser's description of the fault.
[[nodiscard]] Result<json::Value> parse_url(std::string_view text);

}  // namespace quillory::url
