// Applications where a pasted credential is easily exposed (chat, mail,
// social media, web browsers): a secret copied while one of them is the
// paste target asks for confirmation first.
#pragma once

#include <array>
#include <string_view>

namespace quillory::secrets {

// Display names first, then the names Linux applications carry in WM_CLASS
// (instance or class) where those differ from a display name's words.
inline constexpr std::array<std::string_view, 33> RISKY_APPS = {
    // chat, mail, social media and browsers by their display names
    "Slack",
    "Discord",
    "Microsoft Teams",
    "Telegram",
    "WhatsApp",
    "Twitter",
    "X",
    "Messages",
    "Mail",
    "Outlook",
    "Safari",
    "Chrome",
    "Firefox",
    "Arc",
    "Brave",
    // browsers
    "Chromium",
    "Vivaldi",
    "Microsoft Edge",
    "Epiphany",
    "GNOME Web",
    // mail
    "Thunderbird",
    "Evolution",
    "Geary",
    "KMail",
    "kmail2",
    // chat
    "TelegramDesktop",
    "Signal",
    "Element",
    "teams-for-linux",
    "Zoom",
    "whatsdesk",
    "ZapZap",
    "Whatsie",
};

// True when an entry occurs in the application name as whole words, letter
// case aside (full Unicode lower-case mapping): words are runs of letters and
// digits, so "Google-chrome", "Microsoft Teams - Preview" and
// "org.mozilla.firefox" match while "XTerm" and "Sublime_text" do not. A
// one-letter entry ("X") matches only a name that is that letter alone.
bool is_risky_app(std::string_view app_name);

}  // namespace quillory::secrets
