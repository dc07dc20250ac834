/*
 * Pins down how a page's shortcut text becomes a GTK accelerator and how ShortcutRegistry uses the
 * result. The conversion is tested with tables of accepted and refused spellings, one of them read
 * from a shared data file. The registry tests put Grabs in place of the display server: add()
 * converts the text and binds the GTK form there, and a test presses the keys by calling the
 * stored callback. The registry works on a reference to the service, so Grabs is always declared
 * first and outlives it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/json/json.h"
#include "shell/shortcut.h"
#include "support/test_data.h"

namespace quillory::shell {
namespace {

TEST(GtkAccelerator, TranslatesThePagesNotation) {
  // Modifiers come out in the fixed order Ctrl, Shift, Alt, Super, and a repeated one counts once,
  // so equal combinations give equal strings: Shift+Control+V and ctrl+shift+KeyV both become
  // <Ctrl><Shift>V. CommandOrControl means Ctrl here, while Command alone means Super.
  const struct {
    const char* page;
    const char* gtk;
  } cases[] = {
      {"CommandOrControl+Shift+V", "<Ctrl><Shift>V"},
      {"CmdOrCtrl+Shift+v", "<Ctrl><Shift>V"},
      {"Shift+Control+V", "<Ctrl><Shift>V"},  // one order whatever the spelling
      {"ctrl+shift+KeyV", "<Ctrl><Shift>V"},
      {"Ctrl+Ctrl+V", "<Ctrl>V"},
      {"Alt+Space", "<Alt>space"},
      {"Option+F12", "<Alt>F12"},
      {"Super+Digit1", "<Super>1"},
      {"Command+Enter", "<Super>Return"},
      {"Control+Alt+Shift+Super+Delete", "<Ctrl><Shift><Alt><Super>Delete"},
      {"CommandOrControl+ArrowUp", "<Ctrl>Up"},
      {"Ctrl+PageDown", "<Ctrl>Page_Down"},
      {"Ctrl+Plus", "<Ctrl>plus"},
      {"Ctrl+,", "<Ctrl>comma"},
      {"Ctrl+-", "<Ctrl>minus"},
      {"F1", "F1"},
      {"Ctrl + Shift + V", "<Ctrl><Shift>V"},
  };
  for (const auto& c : cases) {
    Result<std::string> gtk = to_gtk_accelerator(c.page);
    ASSERT_TRUE(gtk.has_value()) << c.page << ": " << gtk.error();
    EXPECT_EQ(*gtk, c.gtk) << c.page;
  }
}

// What the settings' recorder writes (the same table drives its UI test) must
// be what the converter turns into a grab.
TEST(GtkAccelerator, TakesEveryAcceleratorTheRecorderMakes) {
  Result<json::Value> rows = json::parse(testing::read_test_data("shortcuts/accelerators.json"));
  ASSERT_TRUE(rows.has_value()) << rows.error();
  ASSERT_TRUE(rows->is_array());
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(rows->as_array().empty());
  for (const json::Value& row : rows->as_array()) {
    const std::string& page = row.find("accelerator")->as_string();
    Result<std::string> gtk = to_gtk_accelerator(page);
    ASSERT_TRUE(gtk.has_value()) << page << ": " << gtk.error();
    EXPECT_EQ(*gtk, row.find("gtk")->as_string()) << page;
  }
}

TEST(GtkAccelerator, RefusesWhatItCannotName) {
  // Each message quotes the whole input. Plus signs only separate, so Ctrl++V splits into Ctrl, an
  // empty part and V; the key itself is written Plus. GTK's own notation inside a part is refused
  // as an unknown key.
  const struct {
    const char* page;
    const char* message;
  } cases[] = {
      {"", R"(Invalid accelerator "": empty part)"},
      {"CommandOrControl+Shift+", R"(Invalid accelerator "CommandOrControl+Shift+": empty part)"},
      {"Ctrl++V", R"(Invalid accelerator "Ctrl++V": empty part)"},
      {"Ctrl+Shift", R"(Invalid accelerator "Ctrl+Shift": no key)"},
      {"Ctrl+V+B", R"(Invalid accelerator "Ctrl+V+B": the key must come last)"},
      {"V+Ctrl", R"(Invalid accelerator "V+Ctrl": the key must come last)"},
      {"Ctrl+Hyper", R"(Invalid accelerator "Ctrl+Hyper": unknown key "Hyper")"},
      {"Ctrl+F25", R"(Invalid accelerator "Ctrl+F25": unknown key "F25")"},
      {"Ctrl+F0", R"(Invalid accelerator "Ctrl+F0": unknown key "F0")"},
      {"Ctrl+<Shift>V", R"(Invalid accelerator "Ctrl+<Shift>V": unknown key "<Shift>V")"},
  };
  for (const auto& c : cases) {
    Result<std::string> gtk = to_gtk_accelerator(c.page);
    ASSERT_FALSE(gtk.has_value()) << c.page;
    EXPECT_EQ(gtk.error(), c.message);
  }
}

// Stands in for the display server's key grabs.
class Grabs final : public ShortcutService {
 public:
  // Keyed by the GTK form, not the page's spelling. Calling an entry plays a key press.
  std::map<std::string, std::function<void()>> bound;
  // GTK forms that bind() refuses, as if another application had grabbed them.
  std::vector<std::string> held_elsewhere;

  Result<void> bind(std::string_view accelerator, std::function<void()> pressed) override {
    std::string keys(accelerator);
    // The check comes before the map is touched, so a refused bind leaves no entry behind.
    if (std::ranges::find(held_elsewhere, keys) != held_elsewhere.end()) {
      return fail(std::string("another application holds these keys"));
    }
    bound[keys] = std::move(pressed);
    return {};
  }
  void unbind(std::string_view accelerator) override { bound.erase(std::string(accelerator)); }
};

TEST(ShortcutRegistry, PressesAreNamedAsThePageRegisteredThem) {
  Grabs grabs;
  std::vector<std::string> pressed;
  // The callback gets the text the page passed to add(), although the grab is made under the GTK
  // form. The page can therefore compare it with its own string.
  ShortcutRegistry registry(grabs, [&](const std::string& accelerator) { pressed.push_back(accelerator); });
  ASSERT_TRUE(registry.add("CommandOrControl+Shift+V").has_value());
  ASSERT_TRUE(grabs.bound.contains("<Ctrl><Shift>V"));
  grabs.bound["<Ctrl><Shift>V"]();
  // A second press shows that the grab stays in place after the first one.
  grabs.bound["<Ctrl><Shift>V"]();
  EXPECT_EQ(pressed, (std::vector<std::string>{"CommandOrControl+Shift+V", "CommandOrControl+Shift+V"}));
}

TEST(ShortcutRegistry, EachKeyCombinationOnce) {
  Grabs grabs;
  ShortcutRegistry registry(grabs, [](const std::string&) {});
  ASSERT_TRUE(registry.add("CommandOrControl+Shift+V").has_value());
  // Both spellings convert to <Ctrl><Shift>V, so duplicates are found by keys and not by text. The
  // error still quotes the spelling of the refused call.
  Result<void> again = registry.add("Shift+Ctrl+V");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), R"(Shortcut "Shift+Ctrl+V" is already registered)");

  ASSERT_TRUE(registry.remove("CommandOrControl+Shift+V").has_value());
  // Removing must release the grab as well as forget the entry, or the keys would stay taken from
  // other applications.
  EXPECT_TRUE(grabs.bound.empty());
  Result<void> gone = registry.remove("CommandOrControl+Shift+V");
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error(), R"(Shortcut "CommandOrControl+Shift+V" is not registered)");
  EXPECT_TRUE(registry.add("CommandOrControl+Shift+V").has_value());  // a remount registers again
}

TEST(ShortcutRegistry, KeysHeldElsewhereAreReportedAndNotRemembered) {
  Grabs grabs;
  grabs.held_elsewhere = {"<Ctrl><Shift>V"};
  ShortcutRegistry registry(grabs, [](const std::string&) {});
  Result<void> taken = registry.add("CommandOrControl+Shift+V");
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error(),
            R"(Shortcut "CommandOrControl+Shift+V" could not be registered: another application holds these keys)");
  grabs.held_elsewhere.clear();
  // Succeeds only if the refused attempt left no record; otherwise this call would fail as already
  // registered.
  EXPECT_TRUE(registry.add("CommandOrControl+Shift+V").has_value());

  Result<void> bad = registry.add("Ctrl+");
  ASSERT_FALSE(bad.has_value());
  // A conversion error is passed on as it is, without the "could not be registered" wording used
  // for a refused grab.
  EXPECT_EQ(bad.error(), R"(Invalid accelerator "Ctrl+": empty part)");
}

TEST(ShortcutRegistry, ReleasesItsGrabsWhenDestroyed) {
  Grabs grabs;
  {
    // The inner scope ends the registry while grabs is still alive, so its destructor can unbind
    // and the map can be inspected afterwards. Two shortcuts are added to show that more than one
    // grab is released.
    ShortcutRegistry registry(grabs, [](const std::string&) {});
    ASSERT_TRUE(registry.add("Alt+Space").has_value());
    ASSERT_TRUE(registry.add("CommandOrControl+Shift+V").has_value());
  }
  EXPECT_TRUE(grabs.bound.empty());
}

}  // namespace
}  // namespace quillory::shell
