// The clipboard's reads against a private X server (Xvfb) and owners of the
// test on connections of their own, served by the same main loop: real X
// selection traffic, INCR included, without GTK.
// GoogleTest first: Xlib's None and Bool macros would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <glib-unix.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/x11_selection.h"
#include "support/selection_reply.h"

namespace quillory::shell::gtk {
namespace {

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

// Xvfb on a display number it picks itself (-displayfd), ended with the suite.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // Its notes on display numbers in use are not the test's output.
      freopen("/dev/null", "w", stderr);
      std::string fd = std::to_string(fds[1]);
      // -noreset: between tests no client is left, and a server resetting refuses connections.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "64x64x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// What a test owner offers: its targets (listed on TARGETS unless told not to)
// and the text, sent whole or, with several chunks, by INCR announcing `announced`.
struct Offer {
  std::vector<std::string> targets;
  std::vector<std::string> chunks;
  long announced = 0;
  bool lists_targets = true;
  bool silent = false;  // never answers at all
};

// A client that owns CLIPBOARD and serves one offer, on its own connection.
class Owner {
 public:
  explicit Owner(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    source_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, &Owner::on_readable, this);
  }
  ~Owner() {
    g_source_remove(source_);
    XCloseDisplay(display_);
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;

  void own(Offer offer) {
    offer_ = std::move(offer);
    XSetSelectionOwner(display_, atom("CLIPBOARD"), window_, CurrentTime);
    // A round trip: the server has made it the owner before anyone asks.
    XSync(display_, False);
  }
  int chunks_sent() const { return sent_; }
  bool transfer_done() const { return done_; }
  std::function<void(int)> after_chunk;  // called with the number of chunks sent

 private:
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }

  static gboolean on_readable(gint, GIOCondition, gpointer self) {
    static_cast<Owner*>(self)->serve();
    return G_SOURCE_CONTINUE;
  }

  void serve() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest && !offer_.silent) answer(event.xselectionrequest);
      if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
          event.xproperty.window == requestor_ && event.xproperty.atom == property_ && !done_) {
        send_chunk();
      }
    }
  }

  void answer(const XSelectionRequestEvent& request) {
    bool refused = false;
    bool offered = false;
    for (const std::string& name : offer_.targets) offered = offered || atom(name.c_str()) == request.target;
    if (request.target == atom("TARGETS") && offer_.lists_targets) {
      std::vector<Atom> atoms{atom("TARGETS")};
      for (const std::string& name : offer_.targets) atoms.push_back(atom(name.c_str()));
      XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    } else if (offered && offer_.chunks.size() == 1) {
      const std::string& text = offer_.chunks.front();
      XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else if (offered) {
      requestor_ = request.requestor;
      property_ = request.property;
      type_ = request.target;
      XSelectInput(display_, requestor_, PropertyChangeMask);
      XChangeProperty(display_, requestor_, property_, atom("INCR"), 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&offer_.announced), 1);
    } else {
      refused = true;
    }
    send_selection_notify(display_, request, refused);
  }

  // The next chunk, and after the last one the empty chunk that ends INCR.
  void send_chunk() {
    const std::string chunk = sent_ < static_cast<int>(offer_.chunks.size()) ? offer_.chunks[sent_] : "";
    XChangeProperty(display_, requestor_, property_, type_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<int>(chunk.size()));
    XFlush(display_);
    if (chunk.empty()) {
      done_ = true;
      return;
    }
    ++sent_;
    if (after_chunk) after_chunk(sent_);
  }

  Display* display_;
  Window window_;
  guint source_;
  Offer offer_;
  Window requestor_ = None;
  Atom property_ = None;
  Atom type_ = None;
  int sent_ = 0;
  bool done_ = false;
};

int ignore_errors(Display*, XErrorEvent*) { return 0; }

class X11SelectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An owner writing to a read's window after it is gone gets BadWindow: not fatal here.
    XSetErrorHandler(ignore_errors);
    display_ = new PrivateDisplay();
  }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (display_->name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    selection_ = X11Selection::open(display_->name().c_str(), {});
    ASSERT_NE(selection_, nullptr) << "cannot open " << display_->name();
  }
  // Reads the clipboard as it is now, waiting for the answer.
  std::optional<Result<ClipboardText>> read_now(std::size_t limit) {
    std::optional<Result<ClipboardText>> answer;
    selection_->read(limit, [&answer](Result<ClipboardText> read) { answer = std::move(read); });
    spin_until([&] { return answer.has_value(); });
    return answer;
  }

  static PrivateDisplay* display_;
  std::unique_ptr<X11Selection> selection_;
};

PrivateDisplay* X11SelectionTest::display_ = nullptr;

TEST_F(X11SelectionTest, ReadsEachWayOfOffering) {
  struct Case {
    const char* label;
    Offer offer;
    std::size_t limit;
    std::optional<std::string> text;  // nullopt: refused as too large
    std::uint64_t refused_size = 0;
  };
  const Case cases[] = {
      {"whole, as UTF-8", {{"UTF8_STRING", "STRING"}, {"naïve"}}, 100, "naïve"},
      {"Latin-1 STRING only, made UTF-8", {{"STRING"}, {"caf\xe9"}}, 100, "café"},
      {"no TARGETS: UTF-8 asked straight away", {{"UTF8_STRING"}, {"plain"}, 0, false}, 100, "plain"},
      {"INCR in three chunks, put together in order", {{"UTF8_STRING"}, {"abc", "def", "ghi"}}, 100, "abcdefghi"},
      {"INCR announcing more than the limit", {{"UTF8_STRING"}, {"abc", "def"}, 500}, 10, std::nullopt, 500},
      {"INCR announcing nothing, over the limit: counted to its end",
       {{"UTF8_STRING"}, {"abcdef", "ghijkl", "mnopqr"}},
       10,
       std::nullopt,
       18},
      {"a whole property over the limit", {{"UTF8_STRING"}, {"0123456789abc"}}, 10, std::nullopt, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Owner owner(display_->name());
    owner.own(c.offer);
    std::optional<Result<ClipboardText>> read = read_now(c.limit);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->has_value()) << read->error();
    if (c.text) {
      EXPECT_FALSE((*read)->refused);
      EXPECT_EQ((*read)->text, *c.text);
    } else {
      EXPECT_EQ((*read)->refused, ClipboardRefusal::TooLarge);
      EXPECT_EQ((*read)->size, c.refused_size);
      EXPECT_EQ((*read)->text, "");
    }
  }
}

TEST_F(X11SelectionTest, AReadOfASilentOwnerEndsAfterItsTime) {
  Owner owner(display_->name());
  Offer silent;
  silent.silent = true;
  owner.own(silent);
  const auto start = std::chrono::steady_clock::now();
  std::optional<Result<ClipboardText>> read;
  selection_->read(100, [&read](Result<ClipboardText> answer) { read = std::move(answer); });
  ASSERT_TRUE(spin_until([&] { return read.has_value(); }, std::chrono::seconds(10)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kClipboardReadTimeout);
  ASSERT_FALSE(read->has_value());
  EXPECT_EQ(read->error(), kClipboardTimedOut);
}

// The fault this design exists for: an owner that lost the clipboard while
// feeding an INCR transfer must never have its chunks taken for the next copy.
TEST_F(X11SelectionTest, AnOwnerChangeMidTransferDropsTheOldOwnersChunks) {
  std::vector<std::string> seen;
  ASSERT_TRUE(selection_->watch(
      [] { return std::size_t{1000}; },
      [&seen](Result<ClipboardText> read) { seen.push_back(read ? read->text : "(" + read.error() + ")"); }));
  Owner old_owner(display_->name());
  Owner new_owner(display_->name());
  old_owner.after_chunk = [&](int sent) {
    if (sent == 1) new_owner.own({{"UTF8_STRING"}, {"\xff\xfe"}});
  };
  old_owner.own({{"UTF8_STRING"}, {"slice one ", "slice two ", "slice three"}});
  // The old owner may finish its transfer into the abandoned read's window.
  ASSERT_TRUE(spin_until([&] { return old_owner.transfer_done() && !seen.empty(); }));
  // A read's round trips come after every event the old owner caused.
  std::optional<Result<ClipboardText>> now = read_now(1000);
  ASSERT_TRUE(now && now->has_value());
  EXPECT_EQ((*now)->text, "\uFFFD\uFFFD");
  EXPECT_EQ(seen, std::vector<std::string>{"\uFFFD\uFFFD"});
  EXPECT_EQ(old_owner.chunks_sent(), 3);
}

}  // namespace
}  // namespace quillory::shell::gtk
