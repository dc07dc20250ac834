// Runs tests/support/model-server.mjs as a child process on an ephemeral port
// and talks to its control endpoints, so the model client is tested against a
// real HTTP server on loopback.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai.h"

namespace quillory::testing {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string content_type;
  std::string body;
};

class StandIn {
 public:
  StandIn() = default;
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() { stop(); }

  // Empty on success, else why the server did not come up.
  std::string start();
  // Ends the process (by its id) and waits for it; its port is then closed.
  void stop();

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Replaces the answering rules; `rules` is a JSON array (see model-server.mjs).
  void set_rules(std::string_view rules);
  // No rules, no recorded requests, nothing held.
  void reset();
  std::vector<RecordedRequest> requests();
  // Answers every request held by a "hold" rule.
  void release();

 private:
  std::string control(std::string_view method, std::string_view path, std::string_view body = {});

  pid_t pid_ = -1;
  int port_ = 0;
  std::string work_dir_;
};

// A loopback port that is bound but never listens: connecting is refused for
// as long as this lives, and nobody else can take the port meanwhile.
class ClosedPort {
 public:
  ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  ~ClosedPort();
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// One stand-in per test suite, reset before each test, and clients for it.
class ModelServerTest : public ::testing::Test {
 protected:
  static constexpr std::chrono::milliseconds kTimeLimit{1500};

  ModelServerTest() : server_(*shared_) {}
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  ai::ModelClient client(std::chrono::milliseconds time_limit = kTimeLimit) const;
  static ai::ModelClient client_for(std::string url, std::chrono::milliseconds time_limit = kTimeLimit);
  // The body of the one request the stand-in received.
  std::string only_request_body();

  StandIn& server_;

 private:
  static StandIn* shared_;
  static std::string start_error_;
};

// The request body the client must send, written out by hand around the prompt.
std::string generate_body(std::string_view prompt, unsigned num_predict);

}  // namespace quillory::testing
