// The secret patterns as written: labels and RE2 sources in priority order.
// Both the compiled table and the prefilters are built from these.
#pragma once

#include <array>
#include <string_view>

namespace quillory::secrets {

struct PatternSource {
  std::string_view label;
  std::string_view pattern;
};

// Priority order: the first entry that matches anywhere decides the label.
// Vendor prefixes are the vendors' published token prefixes.
inline constexpr std::array<PatternSource, 41> kPatternSources{{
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
    {"Discord Bot Token", R"([MN][A-Za-z\d]{23,}\.[A-Za-z0-9_-]{6}\.[A-Za-z0-9_-]{27})"},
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

}  // namespace quillory::secrets
