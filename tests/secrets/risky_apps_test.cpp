/*
 * Checks which application names count as risky, using display names and Linux window class names.
 * Matching ignores case and needs whole words, so most of the work lies in names that merely
 * contain a listed one.
 */
#include "core/secrets/risky_apps.h"

#include <gtest/gtest.h>

namespace quillory::secrets {
namespace {

TEST(RiskyApps, DisplayNamesFirstInTheirOrder) {
  // Spot checks of fixed positions: an entry inserted before one of these shifts it and fails the
  // test.
  EXPECT_EQ(RISKY_APPS.front(), "Slack");
  EXPECT_EQ(RISKY_APPS[6], "X");
  EXPECT_EQ(RISKY_APPS[14], "Brave");
}

TEST(RiskyApps, EntriesMatchAsWholeWordsIgnoringCase) {
  struct Case {
    std::string_view name;
    bool risky;
  };
  // The pairs to compare when changing the word rule are the close ones. "firefox-esr" matches but
  // "x-terminal-emulator" does not, so a hyphen after a listed name does not settle it. "Microsoft
  // Teams - Preview" matches while "Microsoft Team" lacks one letter. Malformed UTF-8 and the
  // empty name are valid input and simply match nothing.
  for (auto [name, risky] : std::initializer_list<Case>{
           // Display names
           {"Google Chrome", true},
           {"Microsoft Outlook", true},
           {"SLACK", true},
           {"slack", true},
           {"Microsoft Teams (work or school)", true},
           {"Firefox Developer Edition", true},
           {"X", true},
           {"GNOME Web", true},
           // WM_CLASS instance and class names of Linux applications
           {"firefox", true},
           {"firefox-esr", true},
           {"org.mozilla.firefox", true},
           {"Chromium-browser", true},
           {"Google-chrome", true},
           {"Brave-browser", true},
           {"Vivaldi-stable", true},
           {"Microsoft-edge", true},
           {"org.gnome.Epiphany", true},
           {"thunderbird", true},
           {"Mail", true},  // Thunderbird's instance name
           {"Evolution", true},
           {"org.gnome.Geary", true},
           {"kmail2", true},
           {"discord", true},
           {"TelegramDesktop", true},
           {"telegram-desktop", true},
           {"Signal", true},
           {"Element", true},
           {"Microsoft Teams - Preview", true},
           {"teams-for-linux", true},
           {"zoom", true},
           {"Whatsapp-for-linux", true},
           {"ZapZap", true},
           // No match by accident: letters inside other words
           {"XTerm", false},
           {"Sublime_text", false},
           {"Xcode", false},
           {"Microsoft Excel", false},
           {"Searchlight", false},
           {"x-terminal-emulator", false},
           {"Xfce4-terminal", false},
           {"Gnome-terminal", false},
           {"Slackware-installer", false},
           {"Terminal", false},
           {"Quillory", false},
           {"Microsoft Team", false},
           {"", false},
           // Full lower-case mapping: capital letters outside ASCII fold too.
           {"\u00C9DITEUR MAIL", true},
           {"\xFF\xFE", false},
       }) {
    // The name is printed on failure, and the loop goes on to the remaining cases.
    EXPECT_EQ(is_risky_app(name), risky) << name;
  }
}

}  // namespace
}  // namespace quillory::secrets
