#include "core/secrets/secrets.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <re2/set.h>

#include "core/secrets/unicode_regex.h"

namespace quillory::secrets {
namespace {

// How a table entry takes part in the one-pass prescan.
enum class Prescan {
  Shared,  // in the shared set: a literal prefix keeps its automaton small
  Apart,   // starts with a class; in the second set so the two automata do not multiply
};

struct PatternSource {
  std::string_view label;
  std::string_view pattern;
  Prescan prescan = Prescan::Shared;
  // For Apart entries: a pattern matching wherever `pattern` matches (a
  // superset), used in the prescan in place of a pattern whose overlapping
  // counted repetition would blow up the set's automaton.
  std::string_view prescan_pattern = {};
};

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
    {"Azure Storage Key",
     R"((?i)DefaultEndpointsProtocol=https;AccountName=[^;]+;AccountKey=[A-Za-z0-9+/=]{88};)"},
    {"Twilio API Key", R"(SK[a-fA-F0-9]{32})"},
    {"SendGrid API Key", R"(SG\.[a-zA-Z0-9_\-]{22}\.[a-zA-Z0-9_\-]{43})"},
    {"Mailchimp API Key", R"([a-fA-F0-9]{32}-us[0-9]{1,2})", Prescan::Apart},
    // Every match ends its first part with 24 such characters before the ".".
    {"Discord Bot Token", R"([MN][A-Za-z\d]{23,}\.[A-Za-z0-9_-]{6}\.[A-Za-z0-9_-]{27})", Prescan::Apart,
     R"([A-Za-z\d]{24}\.[A-Za-z0-9_-]{6}\.[A-Za-z0-9_-]{27})"},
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

// A set of patterns searched in one pass; reports which of them match anywhere.
struct PrescanSet {
  std::unique_ptr<RE2::Set> set;
  std::vector<std::size_t> entry;  // set index -> table index
};

struct Table {
  std::vector<std::unique_ptr<const RE2>> compiled;
  std::vector<SecretPattern> entries;
  PrescanSet shared, apart;
};

RE2::Options prescan_options() {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(64 << 20);
  return options;
}

void add_to(PrescanSet& prescan, std::string_view pattern, std::size_t entry) {
  std::string error;
  if (prescan.set->Add(unicode_classes(pattern), &error) < 0) {
    std::fprintf(stderr, "quillory: built-in pattern does not compile: %s\n", error.c_str());
    std::abort();
  }
  prescan.entry.push_back(entry);
}

const Table& table() {
  static const Table built = [] {
    Table t;
    t.shared.set = std::make_unique<RE2::Set>(prescan_options(), RE2::UNANCHORED);
    t.apart.set = std::make_unique<RE2::Set>(prescan_options(), RE2::UNANCHORED);
    for (std::size_t i = 0; i < kPatternSources.size(); ++i) {
      const PatternSource& source = kPatternSources[i];
      t.compiled.push_back(compile_pattern(source.pattern));
      t.entries.push_back({source.label, t.compiled.back().get()});
      if (source.prescan == Prescan::Shared) {
        add_to(t.shared, source.pattern, i);
      } else {
        add_to(t.apart, source.prescan_pattern.empty() ? source.pattern : source.prescan_pattern, i);
      }
    }
    if (!t.shared.set->Compile() || !t.apart.set->Compile()) {
      std::fprintf(stderr, "quillory: built-in pattern set does not compile\n");
      std::abort();
    }
    return t;
  }();
  return built;
}

// Table indices of the entries whose prescan pattern matches somewhere, in
// ascending order; none when a set could not finish (then every entry is tried).
std::optional<std::vector<std::size_t>> prescan(const Table& t, std::string_view text) {
  std::vector<std::size_t> candidates;
  for (const PrescanSet* prescan : {&t.shared, &t.apart}) {
    std::vector<int> hits;
    RE2::Set::ErrorInfo info{};
    if (!prescan->set->Match(text, &hits, &info)) {
      if (info.kind != RE2::Set::kNoError) return std::nullopt;
      continue;
    }
    for (int hit : hits) candidates.push_back(prescan->entry[static_cast<std::size_t>(hit)]);
  }
  std::ranges::sort(candidates);
  return candidates;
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

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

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
  // One pass over the text tells which entries can match; only those (in
  // table order) are searched for their leftmost-first match.
  std::vector<std::size_t> candidates;
  if (auto found = prescan(t, text)) {
    candidates = std::move(*found);
  } else {
    candidates.resize(t.entries.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
  }
  for (std::size_t index : candidates) {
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
