/*
 * Pairs each question sent to the page with a callback and runs it when a result arrives under the
 * same id. ask stores the callback in pending_ and emits the event; answer and fail take the entry
 * out before running it, so a question is settled at most once. The two bridge services forward
 * the page's calls to the same object.
 */
#include "shell/page_requests.h"

#include <utility>

namespace quillory::shell {

std::string PageRequests::ask(std::string_view method, json::Object params, Done done) {
  std::string id = std::to_string(next_id_++);
  // Stored before the event goes out, so an answer that arrives during emit already finds its
  // entry.
  pending_.emplace(id, std::move(done));
  if (events_ != nullptr) {
    events_->emit(kPageRequestEvent,
                  json::Object{{"id", id}, {"method", std::string(method)}, {"params", std::move(params)}});
  }
  return id;
}

bool PageRequests::answer(std::string_view id, std::string_view json_text) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return false;
  // Taken out of the map before it runs, because done may itself ask or settle questions and so
  // change pending_.
  Done done = std::move(it->second);
  pending_.erase(it);
  auto value = json::parse(json_text);
  // Malformed JSON still uses the question up: done gets an error, and the caller gets true.
  if (!value) {
    done(quillory::fail("The window's answer is not JSON: " + value.error()));
  } else {
    done(std::move(*value));
  }
  return true;
}

bool PageRequests::fail(std::string_view id, std::string message) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return false;
  Done done = std::move(it->second);
  pending_.erase(it);
  done(quillory::fail(std::move(message)));
  return true;
}

void add_page_request_services(ServiceTable& table, PageRequests& requests) {
  // The handlers keep this pointer, so requests must outlive the table.
  PageRequests* broker = &requests;
  table.add("shell:request.answer", {{"id", commands::ArgKind::String}, {"json", commands::ArgKind::String}},
            [broker](const commands::Args& args, Reply reply) {
              if (!broker->answer(args.string("id"), args.string("json"))) {
                return reply(Answer::error("No question is waiting for this answer"));
              }
              reply(Answer::value(nullptr));
            });
  table.add("shell:request.fail", {{"id", commands::ArgKind::String}, {"message", commands::ArgKind::String}},
            [broker](const commands::Args& args, Reply reply) {
              if (!broker->fail(args.string("id"), args.string("message"))) {
                return reply(Answer::error("No question is waiting for this answer"));
              }
              reply(Answer::value(nullptr));
            });
}

}  // namespace quillory::shell
