// Texts on which the secret scan's prefilters must agree with RE2 alone: a
// credential of every entry with near misses around it, random mixtures of
// the entries' pieces, Unicode spaces, digits and case folds, ill-formed
// UTF-8, and long runs that are hard for a prefilter (colons, repeated
// scheme prefixes, Base64). Deterministic: the same texts on every run.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace quillory::secrets::testing_texts {

// One credential of each entry, in table order.
inline std::vector<std::string> credentials() {
  const std::string a36 = "aB3cD4eF5gH6iJ7kL8mN9oP0qR1sT2uV3wX4";  // 36 letters and digits
  const std::string hex32 = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
  const std::string word48 = "aB3-cD4_eF5-gH6_iJ7-kL8_mN9-oP0_qR1-sT2_uV3-wX4_";
  return {
      "AKIAQ1W2E3R4T5Y6U7I8",
      "aws_secret_access_key = aB3/cD4+eF5=gH6/iJ7+kL8=mN9/oP0+qR1=sT2/",
      "ghp_" + a36,
      "gho_" + a36,
      "ghu_" + a36,
      "ghr_" + a36,
      "github_pat_" + a36.substr(0, 22) + "_" + a36 + a36.substr(0, 23),
      "glpat-aB3-cD4-eF5-gH6-iJ7",
      "xoxb-1234567890-1234567890123-" + a36.substr(0, 24),
      "xoxp-123456789012-123456789012-" + a36.substr(0, 24),
      "xapp-1-A1B2C3D4E5F-123456789012-" + a36 + a36.substr(0, 28),
      "https://hooks.slack.com/services/T0A1B2/B3C4D5/" + a36.substr(0, 24),
      "sk_live_" + a36.substr(0, 30),
      "rk_live_" + a36.substr(0, 24),
      "sk_test_" + a36.substr(0, 24),
      "sk-" + a36 + a36.substr(0, 12),
      "sk-proj-" + word48 + "aB",
      "sk-ant-" + word48 + word48,
      "AIza" + word48.substr(0, 35),
      "GOCSPX-" + word48.substr(0, 28),
      "DefaultEndpointsProtocol=https;AccountName=acct;AccountKey=" + std::string(86, 'x') + "==;",
      "SK" + hex32,
      "SG." + word48.substr(0, 22) + "." + word48.substr(0, 43),
      hex32 + "-us21",
      "M" + a36.substr(0, 25) + "." + word48.substr(0, 6) + "." + word48.substr(0, 27),
      "https://discordapp.com/api/webhooks/1234/" + word48.substr(0, 30),
      "shpat_" + hex32,
      "shpss_" + hex32,
      "npm_" + a36,
      "pypi-AgEIcHlwaS5vcmc" + word48 + "aB",
      "https://" + hex32 + "@o4505.ingest.sentry.io/4505123",
      "postgresql://app:s3cret@db.example.com:5432/prod",
      "mysql://root:pw@localhost",
      "mongodb+srv://admin:pa55@cluster0.example.net/db?w=1",
      "redis://:hunter2@cache:6379/0",
      "-----BEGIN OPENSSH PRIVATE KEY-----",
      "-----BEGIN PGP PRIVATE KEY BLOCK-----",
      "API_KEY = " + a36.substr(0, 24),
      "Secret-Key:" + word48.substr(0, 20),
      "access_token=" + word48.substr(0, 20),
      "Authorization: bearer " + a36.substr(0, 10) + "." + a36.substr(10, 10),
  };
}

// A text for a failure message: long ones cut to their start and length.
inline std::string shown(std::string_view text) {
  if (text.size() <= 120) return testing::PrintToString(std::string(text));
  return testing::PrintToString(std::string(text.substr(0, 120))) + "... (" + std::to_string(text.size()) + " bytes)";
}

inline std::vector<std::string> differential_texts() {
  std::mt19937 rng(20240611);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto run = [&](std::string_view alphabet, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += alphabet[below(alphabet.size())];
    return out;
  };
  constexpr std::string_view kAlnum = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr std::string_view kHex = "0123456789abcdefABCDEF";
  constexpr std::string_view kWord = "abcXYZ0189-_";
  constexpr std::string_view kUpperDigits = "ABCXYZ0189";
  constexpr std::string_view kDigits = "0123456789";
  // The counts the patterns name, and one either side.
  constexpr std::array<std::size_t, 19> kLengths = {1,  6,  10, 12, 13, 16, 20, 22, 23, 24,
                                                    27, 28, 32, 35, 36, 43, 48, 59, 64};
  static constexpr std::array<std::string_view, 73> kPieces = {
      "AKIA", "ghp_", "gho_", "ghu_", "ghr_", "github_pat_", "glpat-", "xoxb-", "xoxp-", "xapp-1-",
      "https://hooks.slack.com/services/T", "/B", "sk_live_", "rk_live_", "sk_test_", "sk-", "sk-proj-", "sk-ant-",
      "AIza", "GOCSPX-", "DefaultEndpointsProtocol=https;AccountName=", ";AccountKey=", "SK", "SG.", "-us", "-us1", "M",
      "N", ".", "https://discord.com/api/webhooks/", "https://discordapp.com/api/webhooks/", "shpat_", "shpss_", "npm_",
      "pypi-AgEIcHlwaS5vcmc", "https://", "@", ".ingest.sentry.io/", "postgres://", "postgresql://", "mysql://",
      "mongodb://", "mongodb+srv://", "redis://", ":", "/", "-----BEGIN ", "RSA ", "OPENSSH ", "PRIVATE KEY-----",
      "PGP PRIVATE KEY BLOCK-----", "api_key", "API-KEY", "apikey", "secret_key", "SECRET-KEY", "access_token",
      "AccessToken", "bearer ", "Bearer\t", "aws_secret_access_key", "AWS-SECRET.ACCESS_KEY", " = ", "=", ": ", ";",
      " ", "\n",
      // Unicode spaces, digits and folds, and ill-formed UTF-8.
      "\u3000", "\u00A0\u0085\u2028", "\u212A", "\u017F", "\u0663\u0664"};
  static constexpr std::array<std::string_view, 6> kBroken = {"\xFF", "\xC3",     "\xE2\x84",
                                                              "\x80", "\xF0\x9F", "\xED\xA0\x80"};
  auto piece = [&]() -> std::string {
    switch (below(8)) {
      case 0: return run(kAlnum, kLengths[below(kLengths.size())] + below(3) - 1);
      case 1: return run(kHex, kLengths[below(kLengths.size())] + below(3) - 1);
      case 2: return run(kWord, kLengths[below(kLengths.size())] + below(3) - 1);
      case 3: return run(below(2) == 0 ? kUpperDigits : kDigits, kLengths[below(kLengths.size())] + below(3) - 1);
      case 4: return std::string(kBroken[below(kBroken.size())]);
      default: return std::string(kPieces[below(kPieces.size())]);
    }
  };

  std::vector<std::string> texts;
  // Each credential alone, inside other text, with a byte dropped, with a
  // byte made ill-formed, and after a copy of its own beginning.
  for (const std::string& credential : credentials()) {
    texts.push_back(credential);
    texts.push_back("see " + credential + "\n" + piece());
    for (int i = 0; i < 4; ++i) {
      std::string dropped = credential;
      dropped.erase(below(dropped.size()), 1);
      texts.push_back(dropped);
      std::string broken = credential;
      broken[below(broken.size())] = '\xFF';
      texts.push_back(broken);
    }
    texts.push_back(credential.substr(0, credential.size() / 2) + credential);
  }
  // The case-insensitive and Unicode forms of the generic entries.
  const std::string token = run(kAlnum, 24);
  for (std::string_view name : {"api_key", "secret_key", "access_token", "aws_secret_access_key"}) {
    std::string folded;
    for (char c : name) folded += c == 'k' ? "\u212A" : c == 's' ? "\u017F" : std::string(1, c);
    texts.push_back(folded + "\u3000=\u00A0" + run(kBase64, 40));
    texts.push_back(std::string(name) + "\u0085:\u2028" + token);
  }
  texts.push_back("bearer\u3000" + token);
  texts.push_back("M\u0663\u0664" + run(kAlnum, 21) + "." + run(kWord, 6) + "." + run(kWord, 27));
  // Random mixtures of pieces.
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    for (std::size_t n = 1 + below(12); n > 0; --n) text += piece();
    texts.push_back(std::move(text));
  }
  // Long runs: colons, repeated scheme prefixes, Base64 with dots and "-us",
  // Unicode spaces, ill-formed bytes.
  auto repeat = [](std::string_view unit, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += unit;
    return out;
  };
  texts.push_back("postgres://" + repeat(":", 20000) + "@h");
  texts.push_back("redis://" + repeat(":", 5000) + "x@y");
  texts.push_back("mysql://a" + repeat(":@", 5000));
  texts.push_back(repeat(":", 30000));
  texts.push_back(repeat("postgres://", 3000) + "u:p@h");
  texts.push_back(repeat("https://", 4000) + "x");
  texts.push_back(repeat("mongodb+srv://", 2000) + ":x@y");
  texts.push_back(repeat("redis://:", 3000));
  texts.push_back(repeat("-----BEGIN ", 3000) + "PRIVATE KEY-----");
  std::string base64;
  for (int i = 0; i < 1000; ++i) base64 += run(kBase64, 76) + (below(3) == 0 ? "." : below(5) == 0 ? "-us1" : "\n");
  texts.push_back(base64);
  texts.push_back(run(kAlnum, 50000) + "." + run(kWord, 6) + "." + run(kWord, 27));
  texts.push_back(run(kHex, 40000) + "-us9");
  texts.push_back("api_key" + repeat("\u3000", 3000) + "=" + token);
  texts.push_back("bearer" + repeat("\u0085", 2000) + token);
  std::string broken;
  for (int i = 0; i < 20000; ++i) broken += static_cast<char>(0x80 + below(0x80));
  texts.push_back(broken);
  std::string mixed;
  for (int i = 0; i < 4000; ++i) mixed += below(4) == 0 ? std::string(kBroken[below(kBroken.size())]) : piece();
  texts.push_back(mixed);
  return texts;
}

}  // namespace quillory::secrets::testing_texts
