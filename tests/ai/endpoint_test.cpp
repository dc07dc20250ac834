// Where the AI commands send clipboard texts: the address check (loopback
// unless the user confirmed a remote one), the installed-model check, and
// ai_configure / ai_status in a command table against the stand-in server.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai.h"
#include "core/commands/commands.h"
#include "core/commands/platform.h"
#include "core/json/json.h"
#include "stand_in.h"

namespace quillory::ai {
namespace {

TEST(BaseUrl, LoopbackAddressesAreTakenAsTheClientWillUseThem) {
  const struct {
    const char* typed;
    const char* used;
  } cases[] = {
      {"http://127.0.0.1:11434", "http://127.0.0.1:11434"},
      {"http://127.0.0.1:11434/", "http://127.0.0.1:11434"},
      {"http://localhost:11434", "http://localhost:11434"},
      {"HTTP://LOCALHOST:8080/ollama/", "http://localhost:8080/ollama"},
      {"http://[::1]:11434", "http://[::1]:11434"},
      {"http://127.1:11434", "http://127.0.0.1:11434"},  // every IPv4 spelling of 127/8
      {"http://2130706433:11434", "http://127.0.0.1:11434"},
      {"http://127.255.0.9", "http://127.255.0.9"},
      {"https://localhost:11434", "https://localhost:11434"},
  };
  for (const auto& c : cases) {
    Result<std::string> used = check_base_url(c.typed, false);
    ASSERT_TRUE(used.has_value()) << c.typed << ": " << used.error();
    EXPECT_EQ(*used, c.used) << c.typed;
  }
}

TEST(BaseUrl, OtherAddressesAreRefusedOrNeedConfirmation) {
  const std::string remote(kRemoteNotConfirmed);
  const struct {
    const char* typed;
    const char* error;  // after the prefix of its kind
    bool remote;
  } cases[] = {
      {"http://192.168.1.20:11434", "192.168.1.20", true},
      {"http://ollama.example.com", "ollama.example.com", true},
      {"http://localhost.example.com", "localhost.example.com", true},
      {"http://128.0.0.1", "128.0.0.1", true},
      {"http://[::2]", "[::2]", true},
      {"127.0.0.1:11434", "relative URL without a base", false},
      {"ftp://127.0.0.1", "only http and https addresses are used", false},
      {"http://user:pw@127.0.0.1", "a user name or password is not sent", false},
      {"http://127.0.0.1/?q=1", "a query or fragment has no place in it", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    Result<std::string> used = check_base_url(c.typed, false);
    ASSERT_FALSE(used.has_value()) << c.typed;
    if (c.remote) {
      EXPECT_EQ(used.error(), remote + c.error) << c.typed;
      Result<std::string> confirmed = check_base_url(c.typed, true);
      EXPECT_TRUE(confirmed.has_value()) << c.typed;
    } else {
      EXPECT_TRUE(used.error().starts_with("Invalid model server address: ")) << used.error();
      // For the empty address the expected ending is "", which any text satisfies, so there the
      // prefix check above does the work.
      EXPECT_TRUE(used.error().ends_with(c.error)) << used.error();
      EXPECT_FALSE(check_base_url(c.typed, true).has_value()) << c.typed;
    }
  }
}

// The host is over 10 MiB long, yet the error repeats 64 bytes of it and an ellipsis, so a huge
// input does not return as a huge message.
TEST(BaseUrl, ARefusedHostIsEchoedUpTo64Bytes) {
  const std::string host = std::string(10 << 20, 'h') + ".example";
  Result<std::string> used = check_base_url("http://" + host, false);
  ASSERT_FALSE(used.has_value());
  EXPECT_EQ(used.error(), std::string(kRemoteNotConfirmed) + std::string(64, 'h') + "\u2026");
}

// "phi3" is looked up as "phi3:latest" and found. "llama3.2" becomes "llama3.2:latest", which is
// absent although the tag 1b is installed, so another tag of the same model does not count.
TEST(ModelInstalled, NamesWithoutTagStandForLatest) {
  const std::vector<std::string> installed{"llama3.2:1b", "phi3:latest"};
  const struct {
    const char* model;
    bool installed;
  } cases[] = {{"llama3.2:1b", true}, {"phi3", true},         {"phi3:latest", true},
               {"llama3.2", false},   {"llama3.2:3b", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(model_installed(installed, c.model), c.installed) << c.model;
}

using EndpointTest = testing::ModelServerTest;

// Folds a failure into an object with an "error" member, so the tests can compare successes and
// failures alike as written JSON.
json::Value run(const commands::CommandTable& table, std::string_view name, json::Object args = {}) {
  auto answer = commands::call(table, name, json::Value(std::move(args)));
  return answer ? *answer : json::Value(json::Object{{"error", answer.error().message}});
}

TEST_F(EndpointTest, ConfigureSendsTheRequestsThereAndStatusSaysWhetherTheModelIsInstalled) {
  const commands::CommandTable table = commands::make_command_table({});
  // Lists phi3:latest alone, so "modelInstalled" can turn true below just by way of the configured
  // "phi3".
  server_.set_rules(R"([{"path": "/api/tags", "body": "{\"models\":[{\"name\":\"phi3:latest\"}]}"}])");
  json::Object config{{"baseUrl", server_.url() + "/"}, {"model", "phi3"}, {"allowRemote", false}};
  // The closing slash added to the address is gone in the answer: the command reports the
  // normalised form, not what was typed.
  EXPECT_EQ(json::write(run(table, "ai_configure", config)),
            json::write(json::Object{{"baseUrl", server_.url()}, {"model", "phi3"}}));
  EXPECT_EQ(json::write(run(table, "ai_status")),
            json::write(json::Object{
                {"baseUrl", server_.url()}, {"model", "phi3"}, {"available", true}, {"modelInstalled", true}}));

  // Drops the rule and the requests recorded so far, so the count below covers ai_process alone.
  server_.reset();
  EXPECT_EQ(json::write(run(table, "ai_process", {{"prompt", "hi"}})), R"("Stand-in answer.")");
  std::vector<testing::RecordedRequest> requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The request body names the configured model, which shows that generations follow ai_configure
  // and not just the status report.
  EXPECT_EQ(json::parse(requests[0].body)->find("model")->as_string(), "phi3");

  // A refused address leaves the endpoint as it was.
  json::Object remote{{"baseUrl", "http://192.0.2.7:11434"}, {"model", "llama3.2:1b"}, {"allowRemote", false}};
  EXPECT_EQ(json::write(run(table, "ai_configure", remote)),
            json::write(json::Object{{"error", "Remote model server not confirmed: 192.0.2.7"}}));
  // The address is valid here, so the refusal rests on the model name alone.
  json::Object blank{{"baseUrl", server_.url()}, {"model", " "}, {"allowRemote", false}};
  EXPECT_EQ(json::write(run(table, "ai_configure", blank)),
            json::write(json::Object{{"error", "Invalid model name: it holds white space"}}));
  // After both refusals the status must still name phi3: a configuration is taken whole or not at
  // all.
  json::Value status = run(table, "ai_status");
  EXPECT_EQ(status.find("model")->as_string(), "phi3");
  EXPECT_FALSE(status.find("modelInstalled")->as_bool()) << json::write(status);  // the stand-in lists llama3.2:1b
}

}  // namespace
}  // namespace quillory::ai
