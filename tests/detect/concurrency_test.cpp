// Concurrent first use: the pattern tables are built once while several
// threads detect at the same time, and every thread gets the same answers.
// Its own executable, so that nothing has built the tables before.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/detect/detect.h"
#include "core/json/json.h"

namespace quillory::detect {
namespace {

TEST(DetectConcurrency, FirstCallsFromManyThreadsAgree) {
  const Now now{std::chrono::seconds{1'700'000'000}};
  const std::vector<std::string> texts = {"ghp_aB3cD4eF5gH6aB3cD4eF5gH6aB3cD4eF5gH6",
                                          "{\"a\":[1,{\"b\":2}]}",
                                          "https://example.com/?utm_source=x",
                                          "550e8400-e29b-41d4-a716-446655440000",
                                          "1700000000",
                                          "hsl(120, 100%, 50%)",
                                          "10.0.0.1",
                                          "*/5 * * * *",
                                          "plain words here"};
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::vector<std::string>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (const std::string& text : texts) answers[t].push_back(json::write(to_json(detect_content(text, now))));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(answers[t], answers[0]);
  EXPECT_NE(answers[0][0].find("\"GitHub Personal Access Token\""), std::string::npos);
  EXPECT_NE(answers[0][5].find("\"color\""), std::string::npos);
}

}  // namespace
}  // namespace quillory::detect
