// Deterministic clipboard-like text for the scanner benchmarks: prose, code,
// log lines, JSON, addresses, digests and encoded blobs, optionally with a
// credential of a different kind every megabyte.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace quillory::bench {

inline std::string corpus(std::size_t bytes, bool with_secrets, std::uint32_t seed = 42) {
  static constexpr std::array<std::string_view, 24> kWords = {
      "the",    "report", "meeting", "deploy", "service", "value",   "customer", "invoice",
      "review", "branch", "merge",   "config", "release", "budget",  "quarter",  "schedule",
      "please", "check",  "update",  "server", "latency", "request", "monday",   "thanks"};
  // Generated credentials of several kinds (fake, but of the real shapes).
  static constexpr std::array<std::string_view, 6> kSecrets = {
      "AKIA2E0A8F3B244C9ZQ7",
      "ghp_Zr4Kp8Qw2Lx6Vn0Ty3Hs7Jd1Fm5Gb9Cc2Ee4",
      "xoxb-2048193756-4096837261-Qw8Er4Ty6Ui2Op0As3Df5Gh",
      "-----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEAvX8\n-----END RSA PRIVATE KEY-----",
      "postgres://report:Tr0ub4dor3@db.internal.example:5432/sales",
      "sk_live_4eC39HqLyjWDarjtT1zdp7dc8Zq",
  };
  std::mt19937 rng(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto blob = [&](std::size_t n, std::string_view alphabet) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[pick(alphabet.size())];
    return s;
  };
  std::string out;
  out.reserve(bytes + 256);
  std::size_t next_secret = 1'000'000, secret_index = 0;
  while (out.size() < bytes) {
    switch (pick(8)) {
      case 0:
      case 1: {
        std::size_t words = 8 + pick(12);
        for (std::size_t i = 0; i < words; ++i) {
          out += kWords[pick(kWords.size())];
          out += i + 1 == words ? ".\n" : " ";
        }
        break;
      }
      case 2:
        out += "  const total_" + std::to_string(pick(1000)) + " = items.reduce((sum, x) => sum + x.price, 0);\n";
        break;
      case 3:
        out += "2024-05-0" + std::to_string(1 + pick(9)) + "T12:34:56Z INFO request id=" + blob(8, "0123456789abcdef") +
               "-e29b-41d4-a716-446655440000 from 10.0." + std::to_string(pick(256)) + "." + std::to_string(pick(256)) +
               " took " + std::to_string(pick(900)) + "ms\n";
        break;
      case 4:
        out += "{\"id\": " + std::to_string(pick(100000)) +
               ", \"name\": \"widget\", \"tags\": [\"a\", \"b\"], \"ok\": true}\n";
        break;
      case 5:
        out += "https://example.com/docs/page" + std::to_string(pick(500)) + "?q=term&page=" + std::to_string(pick(9)) +
               "\n";
        break;
      case 6: out += "sha256 " + blob(64, "0123456789abcdef") + "\n"; break;
      default:
        // Encoded data without upper-case letters, so no vendor prefix turns up by chance.
        out += blob(76, "abcdefghijklmnopqrstuvwxyz0123456789+/") + "\n";
        break;
    }
    if (with_secrets && out.size() >= next_secret) {
      out += "token: ";
      out += kSecrets[secret_index++ % kSecrets.size()];
      out += "\n";
      next_secret += 1'000'000;
    }
  }
  return out;
}

}  // namespace quillory::bench
