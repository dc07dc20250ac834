// Questions the native side asks the page, answered through the bridge: the
// command line's `history` and `paste` need what only the page holds (the
// entries, and what of them may leave it). A question goes out as the page
// event "quillory:request" {id, method, params}; the page answers with
// "shell:request.answer {id, json}" or "shell:request.fail {id, message}".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/result.h"
#include "shell/services.h"

namespace quillory::shell {

inline constexpr std::string_view kPageRequestEvent = "request";

class PageRequests {
 public:
  // Called once per question: with the page's answer, its refusal, or the
  // reason it never came (expire).
  using Done = std::function<void(Result<json::Value>)>;

  explicit PageRequests(EventSink* events) : events_(events) {}

  // Sends the question and returns its id; `done` waits for one of the calls below.
  std::string ask(std::string_view method, json::Object params, Done done);
  // The page's answer (a JSON text) or refusal; false for an id no longer waiting.
  bool answer(std::string_view id, std::string_view json_text);
  bool fail(std::string_view id, std::string message);
  // Gives up on a question (its time ran out, or the page went away).
  bool expire(std::string_view id, std::string message) { return fail(id, std::move(message)); }
  std::size_t waiting() const { return pending_.size(); }

 private:
  EventSink* events_;
  std::uint64_t next_id_ = 1;
  std::map<std::string, Done, std::less<>> pending_;
};

// "shell:request.answer" and "shell:request.fail" over `requests`.
void add_page_request_services(ServiceTable& table, PageRequests& requests);

}  // namespace quillory::shell
