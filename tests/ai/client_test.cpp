// The model client against a stand-in that misbehaves on purpose: every
// failure maps to its error text, the time limit fires, the probe reads only
// the status, and concurrent calls do not wait for each other.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai.h"
#include "core/json/json.h"
#include "stand_in.h"

namespace quillory::ai {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Fixed openings of the two failure kinds. What follows can come from the transport or the JSON
// parser, so most checks on time limits and connections compare the prefix and not the whole
// message.
constexpr std::string_view kConnect = "Failed to connect to Ollama: ";
constexpr std::string_view kParse = "Failed to parse Ollama response: ";

// A success turns into a text that matches no expected error, so a comparison fails readably
// instead of asking a success for its error.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? std::string("(no error)") : result.error();
}

// A bare prefix is not enough: the message must also give a cause after it.
bool starts_with_and_says_more(const std::string& text, std::string_view prefix) {
  return text.starts_with(prefix) && text.size() > prefix.size();
}

using ClientTest = testing::ModelServerTest;

struct FailureCase {
  std::string name;
  std::string rules;
  std::string error;  // the whole message
};

// The status is judged before the body: the 500 case carries a usable "response" and still yields
// the fixed error text. With a good status, the cases then go from unparsable JSON to valid JSON
// of the wrong shape, each with its own message.
TEST_F(ClientTest, StatusAndBodyFailuresMapToTheirMessages) {
  // Ends inside a string literal. The expected error is built by running json::parse on this same
  // text, so the test follows the parser's wording.
  const std::string malformed = R"({"response": "cut)";
  const std::vector<FailureCase> cases{
      {"model not installed", R"([{"status": 404, "body": "{\"error\":\"model 'llama3.2:1b' not found\"}"}])",
       "Ollama returned an error"},
      {"server error with a valid answer", R"([{"status": 500, "response": "ignored"}])", "Ollama returned an error"},
      {"redirect", R"([{"status": 302, "body": ""}])", "Ollama returned an error"},
      {"malformed JSON", R"([{"body": )" + json::quote(malformed) + "}]",
       std::string(kParse) + json::parse(malformed).error()},
      {"empty body", R"([{"body": ""}])", std::string(kParse) + json::parse("").error()},
      {"no response member", R"([{"body": "{\"model\":\"llama3.2:1b\",\"done\":true}"}])",
       std::string(kParse) + "missing field `response`"},
      {"response not a string", R"([{"body": "{\"response\":42}"}])",
       std::string(kParse) + "invalid type for field `response`: expected a string"},
      {"not an object", R"([{"body": "[\"response\"]"}])", std::string(kParse) + "expected a JSON object"},
  };
  for (const FailureCase& c : cases) {
    server_.set_rules(c.rules);
    Result<std::string> answer = client().generate("p", 5);
    ASSERT_FALSE(answer.has_value()) << c.name << ": " << *answer;
    EXPECT_EQ(answer.error(), c.error) << c.name;
  }
}

// "done" being false does not make the reply count as unfinished, and generate() itself trims " ok
// " to "ok".
TEST_F(ClientTest, ExtraMembersAndDuplicatesInTheReplyAreIgnored) {
  server_.set_rules(R"([{"body": "{\"done\":false,\"response\":\" ok \",\"context\":[1,2],\"x\":{}}"}])");
  EXPECT_EQ(client().generate("p", 5), "ok");
}

TEST_F(ClientTest, NoServerMeansConnectFailureAndProbeFalse) {
  testing::ClosedPort closed;
  ModelClient stopped = client_for(closed.url());
  Result<std::string> answer = stopped.generate("p", 5);
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(starts_with_and_says_more(answer.error(), kConnect)) << answer.error();
  EXPECT_FALSE(stopped.check_available());

  // A server that went away answers the same.
  testing::StandIn gone;
  // start() reports success as an empty string.
  ASSERT_EQ(gone.start(), "");
  ModelClient after_stop = client_for(gone.url());
  // The probe must succeed first; otherwise the failures after stop() could come from a bad
  // address and prove nothing.
  ASSERT_TRUE(after_stop.check_available());
  gone.stop();
  EXPECT_TRUE(starts_with_and_says_more(error_of(after_stop.generate("p", 5)), kConnect));
  EXPECT_FALSE(after_stop.check_available());
}

TEST_F(ClientTest, EveryOperationPassesTheConnectFailureOn) {
  testing::ClosedPort closed;
  ModelClient stopped = client_for(closed.url());
  const std::vector<SearchEntry> entries{{"a1", "p", "text"}};
  // The operations return different result types; each lambda reduces its own to a string through
  // error_of(), so one loop can check them all.
  const std::vector<std::pair<std::string, std::function<std::string()>>> operations{
      {"process", [&] { return error_of(process(stopped, "p")); }},
      {"summarize", [&] { return error_of(summarize(stopped, "c", "json")); }},
      {"generate_label", [&] { return error_of(generate_label(stopped, "c", "json")); }},
      {"suggest_transform", [&] { return error_of(suggest_transform(stopped, "c", "json")); }},
      {"semantic_search", [&] { return error_of(semantic_search(stopped, "q", entries)); }},
  };
  for (const auto& [name, run] : operations) {
    EXPECT_TRUE(starts_with_and_says_more(run(), kConnect)) << name;
  }
}

TEST_F(ClientTest, OperationsPassStatusAndParseFailuresOnUnchanged) {
  const std::vector<SearchEntry> entries{{"a1", "p", "text"}};
  server_.set_rules(R"([{"status": 404}])");
  EXPECT_EQ(error_of(suggest_transform(client(), "c", "json")), "Ollama returned an error");
  EXPECT_EQ(error_of(semantic_search(client(), "q", entries)), "Ollama returned an error");
  // "{}" is a valid JSON object, so this passes the status check and the parser and fails at the
  // missing member.
  server_.set_rules(R"([{"body": "{}"}])");
  EXPECT_EQ(error_of(summarize(client(), "c", "jwt")), std::string(kParse) + "missing field `response`");
  EXPECT_EQ(error_of(generate_label(client(), "c", "jwt")), std::string(kParse) + "missing field `response`");
}

TEST_F(ClientTest, TimeLimitEndsAServerThatNeverAnswers) {
  server_.set_rules(R"([{"delayMs": 60000}])");
  auto started = Clock::now();
  Result<std::string> answer = client(300ms).generate("p", 5);
  auto took = Clock::now() - started;
  ASSERT_FALSE(answer.has_value());
  // No status had arrived when the limit ran out, so the failure counts as one of connecting.
  EXPECT_TRUE(starts_with_and_says_more(answer.error(), kConnect)) << answer.error();
  // The lower bound shows that the limit ended the call and not an early refusal; 250 ms leaves
  // some slack below the 300 ms limit. The upper bound stays far from the server's 60 s.
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 5s);
}

// Here the status arrives and the body is held back, so the same 300 ms limit surfaces as a parse
// failure, unlike the test before, where nothing came.
TEST_F(ClientTest, TimeLimitCoversReadingTheBody) {
  server_.set_rules(R"([{"response": "late", "bodyDelayMs": 60000}])");
  auto started = Clock::now();
  Result<std::string> answer = client(300ms).generate("p", 5);
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(starts_with_and_says_more(answer.error(), kParse)) << answer.error();
  EXPECT_LT(Clock::now() - started, 5s);
}

// The counterpart of the two tests above: a delay of 200 ms under a limit of 2 s must not be cut
// off.
TEST_F(ClientTest, AnswerWithinTheLimitArrives) {
  server_.set_rules(R"([{"response": "slow but fine", "delayMs": 200}])");
  EXPECT_EQ(client(2s).generate("p", 5), "slow but fine");
}

TEST_F(ClientTest, ErrorStatusIsReportedWithoutWaitingForTheBody) {
  server_.set_rules(R"([{"status": 503, "body": "x", "bodyDelayMs": 60000}])");
  auto started = Clock::now();
  EXPECT_EQ(error_of(client(30s).generate("p", 5)), "Ollama returned an error");
  // Staying under 10 s rules out both waits: the 30 s limit of the client and the 60 s the body is
  // held.
  EXPECT_LT(Clock::now() - started, 10s);
}

// Replies past the bounds end the transfer once the bound is crossed: the
// stand-in streams them, so a client that read them whole would take seconds
// and hundreds of megabytes.
TEST_F(ClientTest, RepliesPastTheBoundsAreRefusedWithoutReadingThemWhole) {
  // Used twice: as it is, and with one more byte "c" to cross the bound. The JSON around it makes
  // the body larger than 1 MiB, so the accepted case shows that the answer is measured apart from
  // the body.
  const std::string answer_at_bound(kMaxAnswerBytes, 'a');
  // A complete reply body, which is why it passes through json::quote below: the rules hold it as
  // a JSON string.
  const std::string escaped_small = std::string(R"({"response":")") + std::string(600'000, 'b') + R"("})";
  struct BoundCase {
    std::string name;
    std::string rules;
    std::string outcome;  // the answer's length as text, or the error
  };
  const std::vector<BoundCase> cases{
      {"an answer of exactly 1 MiB", R"([{"response": ")" + answer_at_bound + R"("}])",
       std::to_string(kMaxAnswerBytes)},
      {"an answer one byte over 1 MiB", R"([{"response": ")" + answer_at_bound + R"(c"}])", "Model response too large"},
      {"a body under 4 MiB", R"([{"body": )" + json::quote(escaped_small) + "}]", "600000"},
      {"a 5 MB body", R"([{"streamBytes": 5000000}])", "Model response too large"},
      {"a 500 MB body", R"([{"streamBytes": 500000000}])", "Model response too large"},
      {"a body that never ends", R"([{"endless": true}])", "Model response too large"},
  };
  for (const BoundCase& c : cases) {
    server_.set_rules(c.rules);
    auto started = Clock::now();
    Result<std::string> answer = client(20s).generate("p", 5);
    // Length and error share one string, so a case such as "600000" also fails with readable text
    // when an error comes back instead.
    EXPECT_EQ(answer ? std::to_string(answer->size()) : answer.error(), c.outcome) << c.name;
    // The client's own limit is 20 s, so an endless body that finishes within 10 s was stopped by
    // its size and not by the clock.
    EXPECT_LT(Clock::now() - started, 10s) << c.name;
  }
}

// The list has a bound on its body as well: 3 MB still parses, while 500 MB and an endless stream
// are refused with the same error as a generation.
TEST_F(ClientTest, ModelListPastTheBodyBoundIsRefused) {
  struct ListCase {
    std::string name;
    std::string rules;
    std::string outcome;  // the number of names, or the error
  };
  const std::vector<ListCase> cases{
      {"the stand-in's list", "[]", "1"},
      {"a 3 MB list", R"([{"path": "/api/tags", "streamBytes": 3000000}])", ""},
      {"a 500 MB list", R"([{"path": "/api/tags", "streamBytes": 500000000}])", "Model response too large"},
      {"a list that never ends", R"([{"path": "/api/tags", "endless": true}])", "Model response too large"},
  };
  for (const ListCase& c : cases) {
    server_.set_rules(c.rules);
    Result<std::vector<std::string>> models = client(20s).list_models();
    // An empty outcome means the list must be read, with its exact length left open; more than
    // 10,000 names shows that it was not cut short.
    if (c.outcome.empty()) {
      ASSERT_TRUE(models.has_value()) << c.name << ": " << models.error();
      EXPECT_GT(models->size(), 10'000u) << c.name;
    } else {
      EXPECT_EQ(models ? std::to_string(models->size()) : models.error(), c.outcome) << c.name;
    }
  }
}

struct ProbeCase {
  std::string name;
  std::string rules;
  bool available;
};

// The status alone decides: an empty list, no content and a body that is not JSON all count as
// available, while 404 and 500 do not.
TEST_F(ClientTest, ProbeIsTrueExactlyForA2xxStatus) {
  const std::vector<ProbeCase> cases{
      {"model list", "[]", true},
      {"empty list", R"([{"path": "/api/tags", "body": "{\"models\":[]}"}])", true},
      {"no content", R"([{"path": "/api/tags", "status": 204, "body": ""}])", true},
      {"body not JSON", R"([{"path": "/api/tags", "body": "<html>"}])", true},
      // The body is never read, so one that never comes costs nothing.
      {"body never sent", R"([{"path": "/api/tags", "bodyDelayMs": 60000}])", true},
      {"server error", R"([{"path": "/api/tags", "status": 500}])", false},
      {"not found", R"([{"path": "/api/tags", "status": 404}])", false},
  };
  // One clock runs over all the cases, so a single wait for the held body, up to the 30 s limit,
  // would break the 10 s bound.
  auto started = Clock::now();
  for (const ProbeCase& c : cases) {
    server_.set_rules(c.rules);
    EXPECT_EQ(client(30s).check_available(), c.available) << c.name;
  }
  EXPECT_LT(Clock::now() - started, 10s);
  // This delays the status itself, which the probe does need, so the time limit makes it false.
  server_.set_rules(R"([{"path": "/api/tags", "delayMs": 60000}])");
  EXPECT_FALSE(client(300ms).check_available());
  // The probe may ask for the model list and nothing else; a generation among the recorded
  // requests would fail here.
  for (const auto& request : server_.requests()) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/tags");
  }
}

// The rule covers the generate path alone, so the list still answers. Available therefore means
// that a server responds, not that it has the model.
TEST_F(ClientTest, ModelMissingServerIsAvailableButCannotGenerate) {
  server_.set_rules(R"([{"path": "/api/generate", "status": 404, "body": "{\"error\":\"model not found\"}"}])");
  EXPECT_TRUE(client().check_available());
  EXPECT_EQ(error_of(client().generate("p", 5)), "Ollama returned an error");
}

TEST_F(ClientTest, ConcurrentCallsFinishInTheOrderTheServerAnswers) {
  // The first call is held by the server until the second has come back.
  server_.set_rules(R"([{"match": "first", "hold": true, "response": "one"},
                        {"match": "second", "response": "two"}])");
  const ModelClient shared = client(10s);
  // Atomic because the main thread reads it while the first thread may be writing. first_answer
  // needs no such care, as it is read after the join.
  std::atomic<bool> first_done = false;
  Result<std::string> first_answer;
  std::thread first([&] {
    first_answer = summarize(shared, "first", "text");
    first_done = true;
  });
  // The second call may start once the server has recorded the first; otherwise it could overtake
  // it, and the test would prove nothing about waiting. The deadline keeps a lost request from
  // hanging the loop.
  auto deadline = Clock::now() + 10s;
  while (server_.requests().empty() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(server_.requests().size(), 1u);

  Result<std::string> second_answer;
  std::thread second([&] { second_answer = summarize(shared, "second", "text"); });
  second.join();
  EXPECT_EQ(second_answer, "two");
  // Still false because the server holds the first reply until release(): the second call went
  // through while the first was open on the same client.
  EXPECT_FALSE(first_done);

  server_.release();
  first.join();
  EXPECT_EQ(first_answer, "one");
}

TEST_F(ClientTest, ManyThreadsShareOneClient) {
  const ModelClient shared = client(10s);
  // Sized before the threads start, so each one writes its own slot without a lock and no slot
  // moves.
  std::vector<Result<std::string>> answers(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // The index is captured by value, since the loop changes it while the threads run.
    threads.emplace_back([&, i] { answers[i] = shared.generate("p" + std::to_string(i), 5); });
  }
  for (std::thread& t : threads) t.join();
  for (const auto& answer : answers) EXPECT_EQ(answer, "Stand-in answer.");
  // Eight calls must give eight requests, so none was merged with another or lost.
  EXPECT_EQ(server_.requests().size(), answers.size());
}

TEST(SharedClient, IsCreatedOnceWithTheFixedServerAndModel) {
  std::vector<const ModelClient*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = shared_client().value(); });
  }
  for (std::thread& t : threads) t.join();
  for (const ModelClient* c : seen) EXPECT_EQ(c, seen[0]);
  EXPECT_EQ(seen[0]->config().base_url, "http://127.0.0.1:11434");
  EXPECT_EQ(seen[0]->config().model, "llama3.2:1b");
  EXPECT_EQ(seen[0]->config().time_limit, 30s);
}

}  // namespace
}  // namespace quillory::ai
