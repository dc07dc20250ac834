// Applications where a pasted credential is easily exposed (chat, mail,
// social media, web browsers): a secret copied while one of them is in front
// asks for confirmation first.
#pragma once

#include <array>
#include <string_view>

namespace quillory::secrets {

inline constexpr std::array<std::string_view, 15> RISKY_APPS = {
    "Slack", "Discord", "Microsoft Teams", "Telegram", "WhatsApp", "Twitter", "X",     "Messages",
    "Mail",  "Outlook", "Safari",          "Chrome",   "Firefox",  "Arc",     "Brave",
};

// True when the application name, lower-cased by the full Unicode mapping,
// contains any lower-cased entry of RISKY_APPS anywhere ("Google Chrome",
// and every name with an "x" in it).
bool is_risky_app(std::string_view app_name);

}  // namespace quillory::secrets
