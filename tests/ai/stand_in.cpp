/*
 * Starts a node process that serves HTTP on loopback, learns its port from a file the process
 * writes, and steers it with libcurl through its /control paths. start() must succeed before any
 * control call, because url() is built from the port it reads. ModelServerTest keeps one such
 * process for a whole suite and resets it before each test, so rules and recorded requests do not
 * pass from one test to the next. Tests then compare the bodies from requests() with
 * generate_body(). ClosedPort is independent of this and supplies an address where connecting
 * fails.
 */
#include "stand_in.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/json/json.h"

// POSIX leaves this declaration to the program; it is passed on so the child gets the same
// environment, PATH included.
extern char** environ;

namespace quillory::testing {
namespace {

// libcurl may deliver one answer in several pieces, so each is appended. Returning anything other
// than the size received would make libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

// A failure can leave the directory, and after a timeout the running child, in place; stop()
// clears up both.
std::string StandIn::start() {
  // An array and not a pointer to a literal, because mkdtemp() writes the final name over the X's.
  char pattern[] = "/tmp/quillory-stand-in-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return "mkdtemp failed";
  work_dir_ = pattern;
  std::string port_file = work_dir_ + "/port";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is discarded. Standard error stays inherited, so the server's own
  // complaints appear in the test output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string script = QUILLORY_MODEL_SERVER;
  std::vector<std::string> args{"node", script, "--port", "0", "--port-file", port_file};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change or go away before the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int spawned = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // The pid is not meaningful after a failed spawn; -1 keeps stop() from signalling it.
    pid_ = -1;
    return "cannot start node";
  }

  // The file appears, whole, once the server accepts connections.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file(port_file);
    // A file that does not exist yet also fails this read, so no separate check is needed before
    // the next try 10 ms later.
    if (file >> port_) return {};
    int status = 0;
    // An early exit is reported at once instead of after 15 seconds. This waitpid() also reaps the
    // child, so its id must be forgotten: the system may reuse it, and stop() would kill a
    // stranger.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return "the stand-in exited before listening";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "the stand-in did not start listening";
}

// Can be called repeatedly, and after a failed start(): each half runs only if it has something to
// undo, then clears its own mark.
void StandIn::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (!work_dir_.empty()) {
    // The error_code form does not throw on file system errors, which matters because the
    // destructor calls stop().
    std::error_code ignored;
    std::filesystem::remove_all(work_dir_, ignored);
    work_dir_.clear();
  }
}

// Failures are recorded as test failures without throwing, and whatever was received is still
// returned, so callers must cope with an empty or partial answer.
std::string StandIn::control(std::string_view method, std::string_view path, std::string_view body) {
  CURL* handle = curl_easy_init();
  std::string url = this->url() + std::string(path);
  std::string method_text(method);
  std::string answer;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method_text.c_str());
  // The body is a view without a terminating null, so its length must be given. libcurl keeps only
  // the pointer, which stays valid through curl_easy_perform(). POSTFIELDS alone would imply POST;
  // CUSTOMREQUEST keeps PUT as PUT.
  if (method != "GET") {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
  }
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
  CURLcode code = curl_easy_perform(handle);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(handle);
  EXPECT_EQ(code, CURLE_OK) << method << ' ' << path;
  EXPECT_EQ(status, 200) << method << ' ' << path << ": " << answer;
  return answer;
}

void StandIn::set_rules(std::string_view rules) { control("PUT", "/control/rules", rules); }

void StandIn::release() { control("POST", "/control/release"); }

void StandIn::reset() { control("POST", "/control/reset"); }

std::vector<RecordedRequest> StandIn::requests() {
  std::vector<RecordedRequest> out;
  auto parsed = json::parse(control("GET", "/control/requests"));
  if (!parsed || !parsed->is_array()) {
    ADD_FAILURE() << "unreadable request log";
    return out;
  }
  // A missing or non-string field becomes an empty string, so it shows up as a mismatch in the
  // test's comparison.
  auto text = [](const json::Value& record, std::string_view key) {
    const json::Value* field = record.find(key);
    return field != nullptr && field->is_string() ? field->as_string() : std::string();
  };
  for (const json::Value& record : parsed->as_array()) {
    out.push_back({text(record, "method"), text(record, "path"), text(record, "contentType"), text(record, "body")});
  }
  return out;
}

// The port number is left at 0 in the address, so bind() picks a free one and getsockname() reads
// back which.
ClosedPort::ClosedPort() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  // Evaluated left to right, so bind() is not tried without a socket. After a later failure the
  // descriptor stays in fd_ for the destructor to close.
  if (fd_ < 0 || bind(fd_, generic, size) != 0 || getsockname(fd_, generic, &size) != 0) {
    ADD_FAILURE() << "cannot reserve a loopback port";
    return;
  }
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  if (fd_ >= 0) close(fd_);
}

// Must be set before a fixture is constructed, since the constructor binds server_ to it;
// GoogleTest runs SetUpTestSuite() first.
StandIn* ModelServerTest::shared_ = nullptr;
std::string ModelServerTest::start_error_;

void ModelServerTest::SetUpTestSuite() {
  shared_ = new StandIn;
  start_error_ = shared_->start();
}

void ModelServerTest::TearDownTestSuite() {
  delete shared_;  // stops the process
  shared_ = nullptr;
}

void ModelServerTest::SetUp() {
  // A failed start is only stored by the suite set-up. Asserting here makes each test fail with
  // that reason and skips its body.
  ASSERT_EQ(start_error_, "");
  server_.reset();
}

ai::ModelClient ModelServerTest::client_for(std::string url, std::chrono::milliseconds time_limit) {
  ai::ModelConfig config;
  config.base_url = std::move(url);
  config.time_limit = time_limit;
  return ai::ModelClient::create(std::move(config)).value();
}

ai::ModelClient ModelServerTest::client(std::chrono::milliseconds time_limit) const {
  return client_for(server_.url(), time_limit);
}

// A wrong count fails the test but does not stop it; with an empty log the caller gets an empty
// string.
std::string ModelServerTest::only_request_body() {
  std::vector<RecordedRequest> requests = server_.requests();
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? std::string() : requests.back().body;
}

// Assembled as text so that key order and spacing are compared too. json::quote() supplies the
// quotes around the prompt: for "a" and 20 the body contains "prompt":"a" and ends in
// "num_predict":20}}.
std::string generate_body(std::string_view prompt, unsigned num_predict) {
  return R"({"model":"llama3.2:1b","prompt":)" + json::quote(prompt) +
         R"(,"stream":false,"options":{"temperature":0.3,"num_predict":)" + std::to_string(num_predict) + "}}";
}

}  // namespace quillory::testing
