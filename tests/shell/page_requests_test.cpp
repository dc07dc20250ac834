// Questions to the page: each is sent once as an event and settled exactly
// once, by the page's answer, its refusal or the time running out.
#include "shell/page_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillory::shell {
namespace {

struct Sent {
  std::string name;
  std::string detail;
};

class RecordingSink final : public EventSink {
 public:
  // The detail is written to text at once, so the tests compare the exact JSON, key order
  // included.
  void emit(std::string_view name, const json::Value& detail) override {
    sent.push_back({std::string(name), json::write(detail)});
  }
  std::vector<Sent> sent;
};

// `calls` exposes a question settled twice, which `last` alone would hide by being overwritten.
// `last` stays empty until the first call, so reading the value takes two steps: the optional,
// then the result.
struct Settled {
  int calls = 0;
  std::optional<Result<json::Value>> last;
  // The callback holds a pointer to this object, which must stay in place until the question is
  // settled.
  PageRequests::Done done() {
    return [this](Result<json::Value> result) {
      ++calls;
      last = std::move(result);
    };
  }
};

TEST(PageRequests, AQuestionGoesOutOnceAndIsSettledOnce) {
  RecordingSink sink;
  PageRequests requests(&sink);
  Settled first;
  Settled second;
  // The id that ask() returns is the one sent in the event, and the page has to repeat it for its
  // answer to find the question.
  std::string a = requests.ask("history", json::Object{{"count", std::uint64_t{3}}}, first.done());
  std::string b = requests.ask("paste", json::Object{{"index", std::uint64_t{2}}}, second.done());
  EXPECT_NE(a, b);
  ASSERT_EQ(sink.sent.size(), 2u);
  EXPECT_EQ(sink.sent[0].name, "request");
  EXPECT_EQ(sink.sent[0].detail, R"({"id":")" + a + R"(","method":"history","params":{"count":3}})");
  EXPECT_EQ(requests.waiting(), 2u);

  // Answered out of order; a second answer to the same id finds nobody waiting.
  EXPECT_TRUE(requests.fail(b, "No entry 2"));
  EXPECT_TRUE(requests.answer(a, R"([{"index":1}])"));
  EXPECT_FALSE(requests.answer(a, "[]"));
  // A timeout that comes after the answer gets false and changes nothing, so a timer need not be
  // cancelled for the callback to run just once.
  EXPECT_FALSE(requests.expire(b, "The window did not answer"));
  EXPECT_EQ(requests.waiting(), 0u);

  EXPECT_EQ(first.calls, 1);
  ASSERT_TRUE(first.last->has_value());
  EXPECT_EQ(json::write(**first.last), R"([{"index":1}])");
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.last->error(), "No entry 2");
}

TEST(PageRequests, ExpiryAndAnswersThatAreNotJsonFailTheQuestion) {
  PageRequests requests(nullptr);  // no page: the question is only waited for
  Settled late;
  Settled garbled;
  std::string a = requests.ask("history", {}, late.done());
  std::string b = requests.ask("history", {}, garbled.done());
  EXPECT_TRUE(requests.expire(a, "The window did not answer"));
  EXPECT_FALSE(requests.answer(a, "[]"));  // too late
  // True means a question was waiting and is now settled, not that the answer was good: the broken
  // JSON uses up the question, and its callback receives an error.
  EXPECT_TRUE(requests.answer(b, "[1,"));
  EXPECT_EQ(late.last->error(), "The window did not answer");
  ASSERT_FALSE(garbled.last->has_value());
  EXPECT_TRUE(garbled.last->error().starts_with("The window's answer is not JSON: ")) << garbled.last->error();
  EXPECT_EQ(requests.waiting(), 0u);
}

TEST(PageRequests, TheBridgeServicesSettleWhatIsWaiting) {
  PageRequests requests(nullptr);
  ServiceTable table;
  add_page_request_services(table, requests);
  Settled settled;
  std::string id = requests.ask("history", {}, settled.done());

  // The answer is read straight after run(), so this helper suits only services that answer before
  // run() returns.
  auto run = [&](std::string_view name, json::Object args) {
    std::optional<Answer> answer;
    table.find(name)->run(commands::Args(args), [&](Answer a) { answer = std::move(a); });
    return *answer;
  };
  Answer answered = run("shell:request.answer", {{"id", id}, {"json", "[]"}});
  EXPECT_TRUE(answered.ok);
  EXPECT_EQ(settled.calls, 1);
  // The earlier answer already removed the id, so the refusal reports an error to the page and
  // leaves the count of calls at 1.
  Answer again = run("shell:request.fail", {{"id", id}, {"message", "x"}});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.text, "No question is waiting for this answer");
  EXPECT_EQ(settled.calls, 1);
}

}  // namespace
}  // namespace quillory::shell
