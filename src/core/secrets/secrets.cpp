#include "core/secrets/secrets.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <re2/set.h>

#include "core/secrets/unicode_regex.h"

namespace quillory::secrets {
namespace {

// A quick test that holds wherever an entry's pattern matches (a superset),
// for an entry kept out of the shared prescan set.
using SupersetTest = bool (*)(std::string_view text);

struct PatternSource {
  std::string_view label;
  std::string_view pattern;
  // None: the pattern joins the shared one-pass set.
  SupersetTest prescan_apart = nullptr;
};

bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_token_byte(unsigned char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; }

// A Discord bot token holds 24 letters or digits, ".", 6 token characters and
// "." again. Its counted run of letters and digits, starting anywhere, would
// multiply the states of the shared set's automaton on long alphanumeric runs
// (Base64 data), so it is tested apart: a digit outside ASCII takes at least
// two bytes, each >= 0x80, so 24 such characters end in 24 bytes that are
// ASCII letters or digits or >= 0x80.
bool may_hold_discord_token(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t dot = 24; dot + 7 < size;) {
    const void* found = std::memchr(bytes + dot, '.', size - 7 - dot);
    if (found == nullptr) return false;
    dot = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
    bool shape = bytes[dot + 7] == '.';
    for (std::size_t i = dot + 1; shape && i < dot + 7; ++i) shape = is_token_byte(bytes[i]);
    for (std::size_t i = dot - 24; shape && i < dot; ++i) shape = is_ascii_alnum(bytes[i]) || bytes[i] >= 0x80;
    if (shape) return true;
    ++dot;
  }
  return false;
}

// Priority order: the first entry that matches anywhere decides the label.
// Vendor prefixes are the vendors' published token prefixes.
constexpr std::array<PatternSource, 41> kPatternSources{{
    {"AWS Access Key ID", R"(AKIA[0-9A-Z]{16})"},
    {"AWS Secret Access Key", R"((?i)aws[_\-.]?secret[_\-.]?access[_\-.]?key\s*[=:]\s*[A-Za-z0-9/+=]{40})"},
    {"GitHub Personal Access Token", R"(ghp_[a-zA-Z0-9]{36})"},
    {"GitHub OAuth Access Token", R"(gho_[a-zA-Z0-9]{36})"},
    {"GitHub App Token", R"(ghu_[a-zA-Z0-9]{36})"},
    {"GitHub Refresh Token", R"(ghr_[a-zA-Z0-9]{36})"},
    {"GitHub Fine-Grained Token", R"(github_pat_[a-zA-Z0-9]{22}_[a-zA-Z0-9]{59})"},
    {"GitLab Personal Access Token", R"(glpat-[a-zA-Z0-9\-]{20,})"},
    {"Slack Bot Token", R"(xoxb-[0-9]{10,13}-[0-9]{10,13}-[a-zA-Z0-9]{24})"},
    {"Slack User Token", R"(xoxp-[0-9]{10,13}-[0-9]{10,13}-[a-zA-Z0-9]{24})"},
    {"Slack App Token", R"(xapp-[0-9]-[A-Z0-9]{10,13}-[0-9]{12,13}-[a-zA-Z0-9]{64})"},
    {"Slack Webhook URL", R"(https://hooks\.slack\.com/services/T[a-zA-Z0-9_]+/B[a-zA-Z0-9_]+/[a-zA-Z0-9_]+)"},
    {"Stripe Secret Key", R"(sk_live_[a-zA-Z0-9]{24,})"},
    {"Stripe Restricted Key", R"(rk_live_[a-zA-Z0-9]{24,})"},
    {"Stripe Test Key", R"(sk_test_[a-zA-Z0-9]{24,})"},
    {"OpenAI API Key", R"(sk-[a-zA-Z0-9]{48})"},
    {"OpenAI Project Key", R"(sk-proj-[a-zA-Z0-9\-_]{48,})"},
    {"Anthropic API Key", R"(sk-ant-[a-zA-Z0-9\-_]{90,})"},
    {"Google API Key", R"(AIza[0-9A-Za-z\-_]{35})"},
    {"Google OAuth Client Secret", R"(GOCSPX-[a-zA-Z0-9\-_]{28})"},
    {"Azure Storage Key", R"((?i)DefaultEndpointsProtocol=https;AccountName=[^;]+;AccountKey=[A-Za-z0-9+/=]{88};)"},
    {"Twilio API Key", R"(SK[a-fA-F0-9]{32})"},
    {"SendGrid API Key", R"(SG\.[a-zA-Z0-9_\-]{22}\.[a-zA-Z0-9_\-]{43})"},
    {"Mailchimp API Key", R"([a-fA-F0-9]{32}-us[0-9]{1,2})"},
    {"Discord Bot Token", R"([MN][A-Za-z\d]{23,}\.[A-Za-z0-9_-]{6}\.[A-Za-z0-9_-]{27})", may_hold_discord_token},
    {"Discord Webhook URL", R"(https://discord(?:app)?\.com/api/webhooks/[0-9]+/[A-Za-z0-9_\-]+)"},
    {"Shopify Access Token", R"(shpat_[a-fA-F0-9]{32})"},
    {"Shopify Shared Secret", R"(shpss_[a-fA-F0-9]{32})"},
    {"NPM Token", R"(npm_[a-zA-Z0-9]{36})"},
    {"PyPI API Token", R"(pypi-AgEIcHlwaS5vcmc[a-zA-Z0-9\-_]{50,})"},
    {"Sentry DSN", R"(https://[a-fA-F0-9]{32}@[a-z0-9]+\.ingest\.sentry\.io/[0-9]+)"},
    {"PostgreSQL Connection String", R"(postgres(?:ql)?://[^:]+:[^@]+@[^/]+)"},
    {"MySQL Connection String", R"(mysql://[^:]+:[^@]+@[^/]+)"},
    {"MongoDB Connection String", R"(mongodb(?:\+srv)?://[^:]+:[^@]+@[^\s]+)"},
    {"Redis URL", R"(redis://[^:]*:[^@]+@[^\s]+)"},
    {"SSH Private Key", R"(-----BEGIN (?:RSA |DSA |EC |OPENSSH )?PRIVATE KEY-----)"},
    {"PGP Private Key", R"(-----BEGIN PGP PRIVATE KEY BLOCK-----)"},
    {"Generic API Key", R"((?i)api[_\-]?key\s*[=:]\s*[a-zA-Z0-9\-_]{20,})"},
    {"Generic Secret Key", R"((?i)secret[_\-]?key\s*[=:]\s*[a-zA-Z0-9\-_]{20,})"},
    {"Generic Access Token", R"((?i)access[_\-]?token\s*[=:]\s*[a-zA-Z0-9\-_]{20,})"},
    {"Generic Bearer Token", R"((?i)bearer\s+[a-zA-Z0-9\-_.]{20,})"},
}};

struct Table {
  std::vector<std::unique_ptr<const RE2>> compiled;
  std::vector<SecretPattern> entries;
  // One pass over the text tells which of these entries match somewhere.
  std::unique_ptr<RE2::Set> shared;
  std::vector<std::size_t> shared_entry;  // set index -> table index
};

const Table& table() {
  static const Table built = [] {
    Table t;
    RE2::Options options;
    options.set_log_errors(false);
    // The set's automaton covers 40 patterns at once; room for its states
    // keeps long texts on the fast path. Single patterns keep RE2's default,
    // which bounds what 41 lazily grown automata can hold.
    options.set_max_mem(64 << 20);
    t.shared = std::make_unique<RE2::Set>(options, RE2::UNANCHORED);
    for (std::size_t i = 0; i < kPatternSources.size(); ++i) {
      const PatternSource& source = kPatternSources[i];
      t.compiled.push_back(compile_pattern(source.pattern));
      t.entries.push_back({source.label, t.compiled.back().get()});
      if (source.prescan_apart == nullptr) {
        std::string error;
        if (t.shared->Add(unicode_classes(source.pattern), &error) < 0) {
          std::fprintf(stderr, "quillory: built-in pattern does not compile: %s\n", error.c_str());
          std::abort();
        }
        t.shared_entry.push_back(i);
      }
    }
    if (!t.shared->Compile()) {
      std::fprintf(stderr, "quillory: built-in pattern set does not compile\n");
      std::abort();
    }
    return t;
  }();
  return built;
}

// Table indices of the entries that may match, in ascending order; every
// entry when the set could not finish its pass.
std::vector<std::size_t> candidates(const Table& t, std::string_view text) {
  std::vector<std::size_t> out;
  std::vector<int> hits;
  RE2::Set::ErrorInfo info{};
  if (!t.shared->Match(text, &hits, &info) && info.kind != RE2::Set::kNoError) {
    out.resize(t.entries.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
    return out;
  }
  for (int hit : hits) out.push_back(t.shared_entry[static_cast<std::size_t>(hit)]);
  for (std::size_t i = 0; i < kPatternSources.size(); ++i) {
    if (kPatternSources[i].prescan_apart != nullptr && kPatternSources[i].prescan_apart(text)) out.push_back(i);
  }
  std::ranges::sort(out);
  return out;
}

constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022

std::string bullets(std::size_t count) {
  std::string out;
  out.reserve(count * kBullet.size());
  for (std::size_t i = 0; i < count; ++i) out += kBullet;
  return out;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `n` bytes, shortened so that no UTF-8 sequence is split.
std::string_view head(std::string_view text, std::size_t n) {
  n = std::min(n, text.size());
  while (n > 0 && n < text.size() && is_continuation(text[n])) --n;
  return text.substr(0, n);
}

// The last `n` bytes, shortened so that no UTF-8 sequence is split.
std::string_view tail(std::string_view text, std::size_t n) {
  std::size_t from = text.size() - std::min(n, text.size());
  while (from < text.size() && is_continuation(text[from])) ++from;
  return text.substr(from);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string mask_private_key(std::string_view text) {
  if (!contains(text, "BEGIN")) return "[PRIVATE KEY REDACTED]";
  std::string out(text.substr(0, text.find('\n')));
  out += "\n[REDACTED]";
  return out;
}

std::optional<std::string> mask_webhook(std::string_view text) {
  for (std::string_view segment : {std::string_view("/services/"), std::string_view("/webhooks/")}) {
    auto at = text.find(segment);
    if (at != std::string_view::npos) {
      std::string out(text.substr(0, at + segment.size()));
      out += bullets(8);
      return out;
    }
  }
  return std::nullopt;
}

// Keeps scheme, user name and host; the password between the user's ":" and
// the "@" is replaced. With an authority ("://"), the user part ends at the
// first ":" after it and the password at the next "@", as the patterns
// themselves split them; so a user name holding "@" (user@server, as some
// hosted databases require) or a password holding ":" stays hidden whole.
std::string mask_connection_string(std::string_view text) {
  auto splice = [&](std::size_t colon, std::size_t at) {
    std::string out(text.substr(0, colon + 1));
    out += bullets(8);
    out += text.substr(at);
    return out;
  };
  if (auto authority = text.find("://"); authority != std::string_view::npos) {
    auto colon = text.find(':', authority + 3);
    if (colon != std::string_view::npos) {
      auto at = text.find('@', colon + 1);
      if (at != std::string_view::npos) return splice(colon, at);
    }
  }
  if (auto at = text.find('@'); at != std::string_view::npos && at > 0) {
    auto colon = text.rfind(':', at - 1);
    if (colon != std::string_view::npos) return splice(colon, at);
  }
  std::string out(head(text, 10));
  out += bullets(8);
  return out;
}

std::string mask_ends(std::string_view text) {
  std::size_t length = text.size();
  std::size_t k = length >= 16 ? 4 : length / 4;
  std::string out(head(text, k));
  out += bullets(std::min<std::size_t>(length - 2 * k, 20));
  out += tail(text, k);
  return out;
}

}  // namespace

std::span<const SecretPattern> SECRET_PATTERNS() { return table().entries; }

std::optional<SecretMatch> find_secret(std::string_view text) {
  const Table& t = table();
  // Only entries that can match are searched for their leftmost-first match.
  for (std::size_t index : candidates(t, text)) {
    const SecretPattern& entry = t.entries[index];
    re2::StringPiece match;
    if (entry.regex->Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) {
      std::string matched(match.data(), match.size());
      std::string masked = mask_secret(matched, entry.label);
      return SecretMatch{std::string(entry.label), std::move(matched), std::move(masked)};
    }
  }
  return std::nullopt;
}

std::string mask_secret(std::string_view matched_text, std::string_view label) {
  if (matched_text.size() <= 8) return bullets(8);
  if (contains(label, "Private Key")) return mask_private_key(matched_text);
  if (contains(label, "Webhook")) {
    if (auto masked = mask_webhook(matched_text)) return *masked;
    return mask_ends(matched_text);
  }
  if (contains(label, "Connection String") || contains(label, "URL")) {
    return mask_connection_string(matched_text);
  }
  return mask_ends(matched_text);
}

}  // namespace quillory::secrets
