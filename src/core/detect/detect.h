// Content analysis: what a copied text is (JSON, a web address, a JWT, a
// colour, a Unix time, a UUID, an IP address, a digest, Base64, a cron
// expression or plain text), and the detection result that also reports
// secrets, masked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/detect/parsers.h"
#include "core/json/json.h"

namespace quillory::detect {

struct Detection {
  std::string content_type;
  std::string preview;
  std::optional<json::Value> metadata;  // none only for empty text
};

// Runs the ordered tests on the text without surrounding white space; the
// first that succeeds decides. Never fails.
Detection detect_content_type(std::string_view text, Now now);
Detection detect_content_type(std::string_view text);

struct JsonAnalysis {
  std::vector<std::string> keys;  // every distinct member name, in walk order
  std::int64_t depth = 0;
};

// Member names (objects visited in byte order of their names) and depth of a
// parsed JSON value.
JsonAnalysis analyze_json(const json::Value& value);

// What detect_content answers, members in declared order.
struct DetectionResult {
  std::string content_type;
  std::string preview;
  std::optional<json::Value> metadata;  // written as null when none
  bool is_secret = false;
  std::optional<std::string> secret_type;
  std::optional<std::string> masked_content;
};

// The secret scan on the text as received, then, without a hit, content type
// detection. Only the masked credential ever appears in the result.
DetectionResult detect_content(std::string_view content, Now now);
DetectionResult detect_content(std::string_view content);

json::Value to_json(const DetectionResult& result);

}  // namespace quillory::detect
