#include "core/secrets/secrets.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "secrets/engines.h"

namespace quillory::secrets {
namespace {

// Deterministic filler of an exact length from one alphabet.
std::string cycle(std::string_view alphabet, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += alphabet[(i * 7) % alphabet.size()];
  return out;
}
std::string alnum(std::size_t n) { return cycle("aB3cD4eF5gH6", n); }
std::string upper(std::size_t n) { return cycle("Q1W2E3R4T5Y6", n); }
std::string hex(std::size_t n) { return cycle("0a1b2c3d4e5f", n); }
std::string digits(std::size_t n) { return cycle("1234567890", n); }
std::string word(std::size_t n) { return cycle("aB3-cD4_eF5", n); }

const std::string kBullets8 = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
std::string bullets(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += "\u2022";
  return out;
}

TEST(SecretPatterns, HoldsTheFortyOneLabelsInPriorityOrder) {
  std::vector<std::string> labels;
  for (const SecretPattern& entry : SECRET_PATTERNS()) labels.emplace_back(entry.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"AWS Access Key ID",
                                              "AWS Secret Access Key",
                                              "GitHub Personal Access Token",
                                              "GitHub OAuth Access Token",
                                              "GitHub App Token",
                                              "GitHub Refresh Token",
                                              "GitHub Fine-Grained Token",
                                              "GitLab Personal Access Token",
                                              "Slack Bot Token",
                                              "Slack User Token",
                                              "Slack App Token",
                                              "Slack Webhook URL",
                                              "Stripe Secret Key",
                                              "Stripe Restricted Key",
                                              "Stripe Test Key",
                                              "OpenAI API Key",
                                              "OpenAI Project Key",
                                              "Anthropic API Key",
                                              "Google API Key",
                                              "Google OAuth Client Secret",
                                              "Azure Storage Key",
                                              "Twilio API Key",
                                              "SendGrid API Key",
                                              "Mailchimp API Key",
                                              "Discord Bot Token",
                                              "Discord Webhook URL",
                                              "Shopify Access Token",
                                              "Shopify Shared Secret",
                                              "NPM Token",
                                              "PyPI API Token",
                                              "Sentry DSN",
                                              "PostgreSQL Connection String",
                                              "MySQL Connection String",
                                              "MongoDB Connection String",
                                              "Redis URL",
                                              "SSH Private Key",
                                              "PGP Private Key",
                                              "Generic API Key",
                                              "Generic Secret Key",
                                              "Generic Access Token",
                                              "Generic Bearer Token"}));
}

struct RowCase {
  std::string label;
  std::string text;       // holds the credential
  std::string matched;    // what the scan reports as the match
  std::string near_miss;  // almost the credential; no entry matches it
};

std::vector<RowCase> row_cases() {
  const std::string azure_key = cycle("aB3+cD4/eF5=", 88);
  return {
      {"AWS Access Key ID", "id AKIA" + upper(16) + " end", "AKIA" + upper(16), "id AKIA" + upper(15) + " end"},
      {"AWS Secret Access Key", "AWS_SECRET_ACCESS_KEY = " + cycle("aB3/cD4+eF5=", 40),
       "AWS_SECRET_ACCESS_KEY = " + cycle("aB3/cD4+eF5=", 40), "AWS_SECRET_ACCESS_KEY = " + alnum(39)},
      {"GitHub Personal Access Token", "token ghp_" + alnum(36), "ghp_" + alnum(36), "token ghp_" + alnum(35)},
      {"GitHub OAuth Access Token", "gho_" + alnum(36), "gho_" + alnum(36), "gho-" + alnum(36)},
      {"GitHub App Token", "ghu_" + alnum(36), "ghu_" + alnum(36), "ghu_" + alnum(35)},
      {"GitHub Refresh Token", "ghr_" + alnum(36), "ghr_" + alnum(36), "ghr_" + alnum(35)},
      {"GitHub Fine-Grained Token", "github_pat_" + alnum(22) + "_" + alnum(59),
       "github_pat_" + alnum(22) + "_" + alnum(59), "github_pat_" + alnum(22) + "_" + alnum(58)},
      {"GitLab Personal Access Token", "glpat-" + cycle("aB3-", 20) + " x", "glpat-" + cycle("aB3-", 20),
       "glpat-" + cycle("aB3-", 19)},
      {"Slack Bot Token", "xoxb-" + digits(10) + "-" + digits(13) + "-" + alnum(24),
       "xoxb-" + digits(10) + "-" + digits(13) + "-" + alnum(24),
       "xoxb-" + digits(9) + "-" + digits(13) + "-" + alnum(24)},
      {"Slack User Token", "xoxp-" + digits(12) + "-" + digits(12) + "-" + alnum(24),
       "xoxp-" + digits(12) + "-" + digits(12) + "-" + alnum(24),
       "xoxp-" + digits(12) + "-" + digits(12) + "-" + alnum(23)},
      {"Slack App Token", "xapp-1-" + upper(11) + "-" + digits(12) + "-" + alnum(64),
       "xapp-1-" + upper(11) + "-" + digits(12) + "-" + alnum(64),
       "xapp-1-" + upper(11) + "-" + digits(12) + "-" + alnum(63)},
      {"Slack Webhook URL", "https://hooks.slack.com/services/T0A1B2/B3C4D5/" + alnum(24) + " ok",
       "https://hooks.slack.com/services/T0A1B2/B3C4D5/" + alnum(24),
       "http://hooks.slack.com/services/T0A1B2/B3C4D5/" + alnum(24)},
      {"Stripe Secret Key", "sk_live_" + alnum(30), "sk_live_" + alnum(30), "sk_live_" + alnum(23)},
      {"Stripe Restricted Key", "rk_live_" + alnum(24), "rk_live_" + alnum(24), "rk_live_" + alnum(23)},
      {"Stripe Test Key", "sk_test_" + alnum(24), "sk_test_" + alnum(24), "sk_test_" + alnum(23)},
      {"OpenAI API Key", "sk-" + alnum(48), "sk-" + alnum(48), "sk-" + alnum(47)},
      {"OpenAI Project Key", "sk-proj-" + word(60), "sk-proj-" + word(60), "sk-proj-" + word(47)},
      {"Anthropic API Key", "sk-ant-" + word(95), "sk-ant-" + word(95), "sk-ant-" + word(89)},
      {"Google API Key", "AIza" + word(35), "AIza" + word(35), "AIza" + word(34)},
      {"Google OAuth Client Secret", "GOCSPX-" + word(28), "GOCSPX-" + word(28), "GOCSPX-" + word(27)},
      {"Azure Storage Key",
       "DefaultEndpointsProtocol=https;AccountName=acct;AccountKey=" + azure_key + ";EndpointSuffix=core",
       "DefaultEndpointsProtocol=https;AccountName=acct;AccountKey=" + azure_key + ";",
       "DefaultEndpointsProtocol=http;AccountName=acct;AccountKey=" + azure_key + ";"},
      {"Twilio API Key", "SK" + hex(32), "SK" + hex(32), "SK" + hex(31)},
      {"SendGrid API Key", "SG." + word(22) + "." + word(43), "SG." + word(22) + "." + word(43),
       "SG." + word(22) + "." + word(42)},
      {"Mailchimp API Key", hex(32) + "-us21", hex(32) + "-us21", hex(32) + "-eu21"},
      {"Discord Bot Token", "M" + alnum(25) + "." + word(6) + "." + word(27),
       "M" + alnum(25) + "." + word(6) + "." + word(27), "M" + alnum(25) + "." + word(5) + "." + word(27)},
      {"Discord Webhook URL", "https://discordapp.com/api/webhooks/1234/" + word(30),
       "https://discordapp.com/api/webhooks/1234/" + word(30), "https://discord.gg/api/webhooks/1234/" + word(30)},
      {"Shopify Access Token", "shpat_" + hex(32), "shpat_" + hex(32), "shpat_" + hex(31)},
      {"Shopify Shared Secret", "shpss_" + hex(32), "shpss_" + hex(32), "shpss_" + hex(31)},
      {"NPM Token", "//registry/:_authToken=npm_" + alnum(36), "npm_" + alnum(36), "npm_" + alnum(35)},
      {"PyPI API Token", "pypi-AgEIcHlwaS5vcmc" + word(50), "pypi-AgEIcHlwaS5vcmc" + word(50),
       "pypi-AgEIcHlwaS5vcmc" + word(49)},
      {"Sentry DSN", "https://" + hex(32) + "@o4505.ingest.sentry.io/4505123 x",
       "https://" + hex(32) + "@o4505.ingest.sentry.io/4505123", "https://" + hex(32) + "@o4505.sentry.io/4505123"},
      {"PostgreSQL Connection String", "DATABASE_URL=postgresql://app:s3cret@db.example.com:5432/prod",
       "postgresql://app:s3cret@db.example.com:5432", "postgresql://db.example.com:5432/prod"},
      {"MySQL Connection String", "mysql://root:pw@localhost", "mysql://root:pw@localhost", "mysql://localhost/db"},
      {"MongoDB Connection String", "mongodb+srv://admin:pa55@cluster0.example.net/db?w=1 next",
       "mongodb+srv://admin:pa55@cluster0.example.net/db?w=1", "mongodb://localhost:27017/db"},
      {"Redis URL", "redis://:hunter2@cache:6379/0", "redis://:hunter2@cache:6379/0", "redis://cache:6379/0"},
      {"SSH Private Key",
       "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n-----END OPENSSH PRIVATE KEY-----",
       "-----BEGIN OPENSSH PRIVATE KEY-----", "-----BEGIN PUBLIC KEY-----\nMIIBIjANBgkq\n-----END PUBLIC KEY-----"},
      {"PGP Private Key", "-----BEGIN PGP PRIVATE KEY BLOCK-----\n\nlQOYBF\n", "-----BEGIN PGP PRIVATE KEY BLOCK-----",
       "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBF\n"},
      {"Generic API Key", "API_KEY = " + alnum(24), "API_KEY = " + alnum(24), "API KEY = " + alnum(24)},
      {"Generic Secret Key", "Secret-Key:" + word(20), "Secret-Key:" + word(20), "secret_key=" + word(19)},
      {"Generic Access Token", "access_token=" + word(20) + "&x=1", "access_token=" + word(20),
       "access_token=" + word(19) + "&x=1"},
      {"Generic Bearer Token", "Authorization: bearer " + alnum(10) + "." + alnum(10),
       "bearer " + alnum(10) + "." + alnum(10), "Authorization: Bearer " + alnum(19)},
  };
}

// Every row through every prefilter this build has.
class SecretRow : public testing::TestWithParam<std::tuple<RowCase, Prescan>> {};

TEST_P(SecretRow, FindsTheCredentialAndNotTheNearMiss) {
  const auto& [row, engine] = GetParam();
  auto hit = find_secret_with(engine, row.text);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->secret_type, row.label);
  EXPECT_EQ(hit->matched_text, row.matched);
  EXPECT_EQ(hit->masked_text, mask_secret(row.matched, row.label));
  auto miss = find_secret_with(engine, row.near_miss);
  EXPECT_FALSE(miss.has_value()) << row.near_miss << " matched " << miss->secret_type;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, SecretRow,
                         testing::Combine(testing::ValuesIn(row_cases()), testing::ValuesIn(available_prescans())),
                         [](const testing::TestParamInfo<std::tuple<RowCase, Prescan>>& row_info) {
                           std::string name;
                           for (char c : std::get<0>(row_info.param).label) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name + "_" + prescan_name(std::get<1>(row_info.param));
                         });

// The scan's behaviours, through every prefilter.
class FindSecret : public testing::TestWithParam<Prescan> {
 protected:
  std::optional<SecretMatch> find_secret(std::string_view text) const { return find_secret_with(GetParam(), text); }
};

TEST_P(FindSecret, TableOrderDecidesNotPositionInText) {
  const std::string github = "ghp_" + alnum(36);
  // A bearer header holding a GitHub token is the GitHub token.
  EXPECT_EQ(find_secret("Authorization: Bearer " + github)->secret_type, "GitHub Personal Access Token");
  // A generic assignment first in the text loses to the GitHub token after it.
  auto hit = find_secret("api_key=" + alnum(24) + "\nthen " + github);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->secret_type, "GitHub Personal Access Token");
  EXPECT_EQ(hit->matched_text, github);
  // The first occurrence of the winning pattern is the one reported.
  hit = find_secret("ghp_" + alnum(36) + " ghp_" + upper(36));
  EXPECT_EQ(hit->matched_text, "ghp_" + alnum(36));
}

TEST_P(FindSecret, DiscordTokensAnywhereAmongDots) {
  const std::string shortest = "N" + alnum(23) + "." + word(6) + "." + word(27);
  EXPECT_EQ(find_secret(shortest)->matched_text, shortest);
  std::string dotted;
  for (int i = 0; i < 1000; ++i) dotted += "see www.example.com/a.b or v1.2.3 and " + alnum(30) + ".xyz. ";
  EXPECT_FALSE(find_secret(dotted).has_value());
  auto hit = find_secret(dotted + shortest + " end");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->secret_type, "Discord Bot Token");
  EXPECT_EQ(hit->matched_text, shortest);
}

TEST_P(FindSecret, ConnectionStringsStopAtThePathOrRunToTheEnd) {
  EXPECT_EQ(find_secret("postgres://u:p@host:5432/db")->matched_text, "postgres://u:p@host:5432");
  // Without a path the host part runs on across line breaks to the end.
  auto hit = find_secret("postgres://u:p@host\nnext line");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->matched_text, "postgres://u:p@host\nnext line");
  EXPECT_EQ(hit->masked_text, "postgres://u:" + kBullets8 + "@host\nnext line");
  // A second credential inside the same match stays hidden too.
  auto nested = find_secret("url: mongodb://a:first@mongodb://a:second@db.example.com/x");
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(nested->masked_text, "mongodb://a:" + kBullets8 + "@mongodb://a:" + kBullets8 + "@db.example.com/x");
}

TEST_P(FindSecret, NothingInPlainOrEmptyText) {
  for (std::string_view text :
       {"", " ", "hello world", "{\"a\":1}", "https://example.com/?q=1", "eyJhbGciOi.eyJzdWIi.sig", "1700000000",
        "#ff0000", "550e8400-e29b-41d4-a716-446655440000"}) {
    EXPECT_FALSE(find_secret(text).has_value()) << text;
  }
}

TEST_P(FindSecret, UnicodeSpacesDigitsAndCaseFolding) {
  // \s is Unicode White_Space: ideographic space, no-break space, next line.
  EXPECT_EQ(find_secret("api_key\u3000=\u00A0" + alnum(20))->secret_type, "Generic API Key");
  EXPECT_EQ(find_secret("bearer\u0085" + alnum(20))->secret_type, "Generic Bearer Token");
  EXPECT_FALSE(find_secret("bearer\u200B" + alnum(20)).has_value());  // zero width space is not White_Space
  // \d is any decimal digit: Arabic-Indic digits in a Discord token.
  auto discord = "M\u0663\u0664" + alnum(21) + "." + word(6) + "." + word(27);
  EXPECT_EQ(find_secret(discord)->secret_type, "Discord Bot Token");
  // Simple case folding: KELVIN SIGN folds to k, LATIN SMALL LETTER LONG S to s.
  EXPECT_EQ(find_secret("API\u212AEY=" + alnum(20))->secret_type, "Generic API Key");
  EXPECT_EQ(find_secret("\u017Fecret_key=" + alnum(20))->secret_type, "Generic Secret Key");
  // Case-sensitive rows stay so.
  EXPECT_FALSE(find_secret("GHP_" + alnum(36)).has_value());
}

TEST_P(FindSecret, ScansAHugeTextWithoutSecrets) {
  // Linear time is measured in the benchmarks; here it only has to finish.
  const std::string unit =
      "The quick brown fox jumps over the lazy dog. const apiKey = config.get('x'); "
      "0123456789abcdef AKIA sk- ghp_ mongodb://host redis://cache bearer token\n";
  std::string text;
  text.reserve(50'000'000 + unit.size());
  while (text.size() < 50'000'000) text += unit;
  EXPECT_FALSE(find_secret(text).has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, FindSecret, testing::ValuesIn(available_prescans()), prescan_test_name);

struct MaskCase {
  std::string text;
  std::string label;
  std::string masked;
};

class MaskSecret : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskSecret, MasksByTheRuleOfTheLabel) {
  EXPECT_EQ(mask_secret(GetParam().text, GetParam().label), GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MaskSecret,
    testing::Values(
        // 1: eight bytes or fewer, whatever the label.
        MaskCase{"12345678", "Generic API Key", kBullets8}, MaskCase{"-----BEG", "SSH Private Key", kBullets8},
        MaskCase{"", "Redis URL", kBullets8},
        // 2: private keys keep the begin-marker line only.
        MaskCase{"-----BEGIN RSA PRIVATE KEY-----", "SSH Private Key", "-----BEGIN RSA PRIVATE KEY-----\n[REDACTED]"},
        MaskCase{"-----BEGIN PGP PRIVATE KEY BLOCK-----\nlQOYBF\n", "PGP Private Key",
                 "-----BEGIN PGP PRIVATE KEY BLOCK-----\n[REDACTED]"},
        MaskCase{"MIIEpAIBAAKCAQEA", "SSH Private Key", "[PRIVATE KEY REDACTED]"},
        // 3: webhooks keep the address up to the service path.
        MaskCase{"https://hooks.slack.com/services/T0/B1/abc", "Slack Webhook URL",
                 "https://hooks.slack.com/services/" + kBullets8},
        MaskCase{"https://discord.com/api/webhooks/12/abc", "Discord Webhook URL",
                 "https://discord.com/api/webhooks/" + kBullets8},
        MaskCase{"abcdefghijklmnopqrst", "Slack Webhook URL", "abcd" + bullets(12) + "qrst"},
        // 4: connection strings lose the password only.
        MaskCase{"postgres://app:s3cret@db.example.com:5432", "PostgreSQL Connection String",
                 "postgres://app:" + kBullets8 + "@db.example.com:5432"},
        MaskCase{"redis://:hunter2@cache:6379/0", "Redis URL", "redis://:" + kBullets8 + "@cache:6379/0"},
        MaskCase{"mysql://localhost", "MySQL Connection String", "mysql://lo" + kBullets8},
        MaskCase{"user@localhost-db", "MongoDB Connection String", "user@local" + kBullets8},
        // A user name holding "@" or a password holding ":" is still hidden whole.
        MaskCase{"postgres://admin@srv:pw@srv.example.com:5432", "PostgreSQL Connection String",
                 "postgres://admin@srv:" + kBullets8 + "@srv.example.com:5432"},
        MaskCase{"mysql://root:pa:ss@localhost", "MySQL Connection String", "mysql://root:" + kBullets8 + "@localhost"},
        // Every credential of a match is masked, not only the first.
        MaskCase{"mongodb://a:b@mongodb://a:c@host/db", "MongoDB Connection String",
                 "mongodb://a:" + kBullets8 + "@mongodb://a:" + kBullets8 + "@host/db"},
        MaskCase{"redis://:one@cache://u:two@cache://:three@h", "Redis URL",
                 "redis://:" + kBullets8 + "@cache://u:" + kBullets8 + "@cache://:" + kBullets8 + "@h"},
        MaskCase{"mongodb://a:b@x:c@host", "MongoDB Connection String",
                 "mongodb://a:" + kBullets8 + "@x:" + kBullets8 + "@host"},
        MaskCase{"mongodb://u:p@h/db?from=mongodb://name@z", "MongoDB Connection String",
                 "mongodb://u:" + kBullets8 + "@h/db?from=mongodb://name@z"},
        // 5: four bytes at each end, at most twenty bullets.
        MaskCase{"AKIA" + upper(16), "AWS Access Key ID", "AKIA" + bullets(12) + upper(16).substr(12)},
        MaskCase{"SK" + hex(38), "Twilio API Key", "SK" + hex(2) + bullets(20) + hex(38).substr(34)},
        MaskCase{"API_KEY = " + alnum(24), "Generic API Key", "API_" + bullets(20) + alnum(24).substr(20)},
        MaskCase{"abcdefghijkl", "Generic API Key", "abc" + bullets(6) + "jkl"},
        MaskCase{"abcdefghi", "Generic API Key", "ab" + bullets(5) + "hi"},
        // A cut inside a multi-byte character moves to the character's edge.
        MaskCase{"api\u212Aey=" + alnum(20), "Generic API Key", "api" + bullets(20) + alnum(20).substr(16)},
        MaskCase{"abcdefghi\u00E9xyz", "Redis URL", "abcdefghi" + kBullets8},
        MaskCase{"abcdefghijklmnop\u00E9xyz", "Generic API Key", "abcd" + bullets(13) + "xyz"}));

}  // namespace
}  // namespace quillory::secrets
