// Recursive-descent reader over the raw bytes. Fault descriptions and their
// positions follow serde_json's reader, so users see the same texts whatever
// produced the JSON: "<phrase> at line L column C", where the column counts the
// bytes of the line up to and including the offending byte (0 at a line start)
// and end-of-input faults point just past the last byte.
#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/json/json.h"

namespace quillory::json {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Bytes a string can hold without further thought: printable ASCII other than
// the quotation mark and the backslash.
constexpr bool is_plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or 0.
// Overlong forms, surrogates and code points above U+10FFFF are ill-formed.
std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  const std::size_t avail = static_cast<std::size_t>(end - p);
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return avail >= 2 && cont(p[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (avail < 3) return 0;
    const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
    return p[1] >= lo && p[1] <= hi && cont(p[2]) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (avail < 4) return 0;
    const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= lo && p[1] <= hi && cont(p[2]) && cont(p[3]) ? 4 : 0;
  }
  return 0;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    const char bytes[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(bytes, 2);
  } else if (cp < 0x10000) {
    const char bytes[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(bytes, 3);
  } else {
    const char bytes[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                           static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(bytes, 4);
  }
}

class Reader {
 public:
  Reader(std::string_view text, int max_depth)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  Result<Value> run() {
    Value root = parse_value();
    if (failed_) return fail(std::move(error_));
    skip_whitespace();
    if (p_ != end_) {
      peek_error("trailing characters");
      return fail(std::move(error_));
    }
    return root;
  }

 private:
  // What a failing step returns: false, or a dummy value that nobody reads.
  struct Fault {
    operator bool() const { return false; }
    operator Value() const { return {}; }
    operator std::string() const { return {}; }
  };

  // A fault found after the offending byte was consumed: the position is that
  // of the next unread byte.
  Fault error(const char* phrase) { return report(phrase, static_cast<std::size_t>(p_ - begin_)); }

  // A fault found while looking at the next byte, which counts as read.
  Fault peek_error(const char* phrase) {
    const std::size_t index = static_cast<std::size_t>(p_ - begin_);
    const std::size_t size = static_cast<std::size_t>(end_ - begin_);
    return report(phrase, index < size ? index + 1 : size);
  }

  Fault error_at(const char* phrase, const char* at) {
    return report(phrase, static_cast<std::size_t>(at - begin_));
  }

  Fault report(const char* phrase, std::size_t index) {
    failed_ = true;
    const std::string_view consumed(begin_, index);
    const std::size_t last_break = consumed.rfind('\n');
    const std::size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
    std::size_t line = 1;
    for (std::size_t i = 0; i < line_start; ++i) line += consumed[i] == '\n';
    error_ = phrase;
    error_ += " at line ";
    error_ += std::to_string(line);
    error_ += " column ";
    error_ += std::to_string(index - line_start);
    return {};
  }

  void skip_whitespace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Each parse_ function returns the value read; on a fault it sets error_
  // and failed_ and returns a dummy.
  Value parse_value() {
    skip_whitespace();
    if (p_ == end_) return peek_error("EOF while parsing a value");
    switch (*p_) {
      case 'n':
        ++p_;
        if (!parse_ident("ull")) return {};
        return Value(nullptr);
      case 't':
        ++p_;
        if (!parse_ident("rue")) return {};
        return Value(true);
      case 'f':
        ++p_;
        if (!parse_ident("alse")) return {};
        return Value(false);
      case '-':
        ++p_;
        return parse_number(false);
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        return parse_number(true);
      case '"':
        ++p_;
        return Value(parse_string());
      case '[':
        return parse_array();
      case '{':
        return parse_object();
      default:
        return peek_error("expected value");
    }
  }

  bool parse_ident(const char* rest) {
    for (; *rest != '\0'; ++rest) {
      if (p_ == end_) return error("EOF while parsing a value");
      if (*p_++ != *rest) return error("expected ident");
    }
    return true;
  }

  bool enter() {
    if (depth_ >= max_depth_) return peek_error("recursion limit exceeded");
    ++depth_;
    ++p_;
    return true;
  }

  // Elements collect on one stack shared by all levels, so that each array is
  // allocated once at its final size.
  Value parse_array() {
    if (!enter()) return {};
    const std::size_t base = values_.size();
    skip_whitespace();
    if (p_ == end_) return peek_error("EOF while parsing a list");
    if (*p_ != ']') {
      for (;;) {
        Value item = parse_value();
        if (failed_) return {};
        values_.push_back(std::move(item));
        skip_whitespace();
        if (p_ == end_) return peek_error("EOF while parsing a list");
        if (*p_ == ']') break;
        if (*p_ != ',') return peek_error("expected `,` or `]`");
        ++p_;
        skip_whitespace();
        if (p_ == end_) return peek_error("EOF while parsing a value");
        if (*p_ == ']') return peek_error("trailing comma");
      }
    }
    ++p_;
    --depth_;
    const auto first = values_.begin() + static_cast<std::ptrdiff_t>(base);
    Array items(std::make_move_iterator(first), std::make_move_iterator(values_.end()));
    values_.erase(first, values_.end());
    return Value(std::move(items));
  }

  Value parse_object() {
    if (!enter()) return {};
    const std::size_t base = members_.size();
    skip_whitespace();
    if (p_ == end_) return peek_error("EOF while parsing an object");
    if (*p_ != '}') {
      for (;;) {
        if (*p_ != '"') return peek_error("key must be a string");
        ++p_;
        std::string key = parse_string();
        if (failed_) return {};
        skip_whitespace();
        if (p_ == end_) return peek_error("EOF while parsing an object");
        if (*p_ != ':') return peek_error("expected `:`");
        ++p_;
        Value value = parse_value();
        if (failed_) return {};
        members_.push_back(Member{std::move(key), std::move(value)});
        skip_whitespace();
        if (p_ == end_) return peek_error("EOF while parsing an object");
        if (*p_ == '}') break;
        if (*p_ != ',') return peek_error("expected `,` or `}`");
        ++p_;
        skip_whitespace();
        if (p_ == end_) return peek_error("EOF while parsing a value");
        if (*p_ == '}') return peek_error("trailing comma");
      }
    }
    ++p_;
    --depth_;
    return Value(take_members(base));
  }

  // Moves the members above `base` off the stack into an object ordered by
  // key, of equal keys the last one only.
  Object take_members(std::size_t base) {
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(base);
    const std::size_t n = members_.size() - base;
    bool ordered = true;
    for (std::size_t i = base + 1; i < members_.size(); ++i) {
      if (!(members_[i - 1].key < members_[i].key)) {
        ordered = false;
        break;
      }
    }
    Object result;
    if (ordered) {
      result.assign(std::make_move_iterator(first), std::make_move_iterator(members_.end()));
    } else {
      order_.clear();
      for (std::size_t i = 0; i < n; ++i) {
        order_.push_back(SortKey{key_prefix(members_[base + i].key), static_cast<std::uint32_t>(i)});
      }
      const Member* m = members_.data() + base;
      auto less = [m](const SortKey& a, const SortKey& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int c = m[a.index].key.compare(m[b.index].key);
        return c != 0 ? c < 0 : a.index < b.index;  // equal keys stay in input order
      };
      std::sort(order_.begin(), order_.end(), less);
      std::size_t unique = 0;
      for (std::size_t i = 0; i < n; ++i) {
        unique += i + 1 == n || m[order_[i].index].key != m[order_[i + 1].index].key;
      }
      result.reserve(unique);
      for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n && m[order_[i].index].key == m[order_[i + 1].index].key) continue;
        result.push_back(std::move(members_[base + order_[i].index]));
      }
    }
    members_.erase(first, members_.end());
    return result;
  }

  // The first eight bytes of a key as a big-endian number, zero-padded: ordering
  // by it agrees with byte order whenever two prefixes differ.
  static std::uint64_t key_prefix(const std::string& key) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), key.size() < 8 ? key.size() : 8);
    std::uint64_t prefix = 0;
    for (unsigned char b : bytes) prefix = (prefix << 8) | b;
    return prefix;
  }

  // Advances p_ over plain string bytes, eight at a time while it can.
  void skip_plain() {
    while (end_ - p_ >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p_, 8);
      const std::uint64_t control = (w - kOnes * 0x20) & ~w;
      const std::uint64_t quote = w ^ (kOnes * '"');
      const std::uint64_t backslash = w ^ (kOnes * '\\');
      const std::uint64_t special =
          (control | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | w) & kHighs;
      if (special != 0) {
        if constexpr (std::endian::native == std::endian::little) {
          p_ += std::countr_zero(special) / 8;
          return;
        } else {
          break;
        }
      }
      p_ += 8;
    }
    while (p_ != end_ && is_plain_byte(static_cast<unsigned char>(*p_))) ++p_;
  }

  // p_ is just past the opening quotation mark.
  std::string parse_string() {
    const char* run = p_;
    skip_plain();
    if (p_ != end_ && *p_ == '"') {
      ++p_;
      return std::string(run, p_ - 1);
    }
    std::string out;
    bool ill_formed = false;
    for (;;) {
      skip_plain();
      if (p_ == end_) return error("EOF while parsing a string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        // Ill-formed UTF-8 is reported once the string is complete, as a whole.
        if (ill_formed) return error("invalid unicode code point");
        return out;
      }
      if (c == '\\') {
        out.append(run, p_);
        ++p_;
        if (!parse_escape(out)) return out;
        run = p_;
      } else if (c >= 0x80) {
        const std::size_t n = utf8_sequence(reinterpret_cast<const unsigned char*>(p_),
                                            reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) {
          ill_formed = true;
          ++p_;
        } else {
          p_ += n;
        }
      } else {
        ++p_;
        return error("control character (\\u0000-\\u001F) found while parsing a string");
      }
    }
  }

  bool parse_escape(std::string& out) {
    if (p_ == end_) return error("EOF while parsing a string");
    switch (*p_++) {
      case '"': out.push_back('"'); return true;
      case '\\': out.push_back('\\'); return true;
      case '/': out.push_back('/'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': return parse_unicode_escape(out);
      default: return error("invalid escape");
    }
  }

  bool decode_hex(std::uint32_t& unit) {
    if (end_ - p_ < 4) {
      p_ = end_;
      return error("EOF while parsing a string");
    }
    int value = 0;
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(p_[i]);
      valid = valid && digit >= 0;
      value = value * 16 + digit;
    }
    p_ += 4;
    if (!valid) return error("invalid escape");
    unit = static_cast<std::uint32_t>(value);
    return true;
  }

  bool parse_unicode_escape(std::string& out) {
    std::uint32_t unit = 0;
    if (!decode_hex(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return error("lone leading surrogate in hex escape");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      for (const char expected : {'\\', 'u'}) {
        if (p_ == end_) return error("EOF while parsing a string");
        if (*p_++ != expected) return error("unexpected end of hex escape");
      }
      std::uint32_t low = 0;
      if (!decode_hex(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return error("lone leading surrogate in hex escape");
      unit = (((unit - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
    }
    append_utf8(out, unit);
    return true;
  }

  // p_ is at the first digit; a minus sign, if any, was just consumed.
  Value parse_number(bool positive) {
    const char* start = positive ? p_ : p_ - 1;
    if (p_ == end_) return error("EOF while parsing a value");
    const char first = *p_++;
    std::uint64_t significand = 0;
    bool is_float = false;
    bool nonzero = false;
    if (first == '0') {
      if (p_ != end_ && is_digit(*p_)) return peek_error("invalid number");
    } else if (first >= '1' && first <= '9') {
      nonzero = true;
      significand = static_cast<std::uint64_t>(first - '0');
      constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
      while (p_ != end_ && is_digit(*p_)) {
        const auto digit = static_cast<std::uint64_t>(*p_ - '0');
        if (!is_float) {
          if (significand > (kMax - digit) / 10) {
            is_float = true;  // beyond 64 bits: held as a double
          } else {
            significand = significand * 10 + digit;
          }
        }
        ++p_;
      }
    } else {
      return error("invalid number");
    }

    if (p_ != end_ && *p_ == '.') {
      ++p_;
      const char* digits = p_;
      while (p_ != end_ && is_digit(*p_)) {
        nonzero = nonzero || *p_ != '0';
        ++p_;
      }
      if (p_ == digits) {
        return peek_error(p_ == end_ ? "EOF while parsing a value" : "invalid number");
      }
      is_float = true;
    }

    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      bool negative_exponent = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) negative_exponent = *p_++ == '-';
      if (p_ == end_) return error("EOF while parsing a value");
      if (!is_digit(*p_++)) return error("invalid number");
      int exponent = p_[-1] - '0';
      const char* overflow_at = nullptr;
      while (p_ != end_ && is_digit(*p_)) {
        const int digit = *p_++ - '0';
        if (overflow_at == nullptr) {
          if (exponent > (INT_MAX - digit) / 10) {
            overflow_at = p_;
          } else {
            exponent = exponent * 10 + digit;
          }
        }
      }
      if (overflow_at != nullptr) {
        // An exponent beyond 32 bits: zero when it shrinks, too large when it grows.
        if (nonzero && !negative_exponent) return error_at("number out of range", overflow_at);
        return Value(positive ? 0.0 : -0.0);
      }
      is_float = true;
    }

    if (!is_float) {
      if (positive) return Value(significand);
      if (significand == 0) return Value(-0.0);  // "-0" keeps its sign, so it is a double
      if (significand <= (std::uint64_t{1} << 63)) return Value(static_cast<std::int64_t>(0 - significand));
      return Value(-static_cast<double>(significand));
    }

    double d = 0;
    const auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ec == std::errc::result_out_of_range) {
      if (grows_out_of_range(start, p_)) return error("number out of range");
      d = positive ? 0.0 : -0.0;
    } else if (ec != std::errc() || ptr != p_) {
      return error("invalid number");  // not reached: the grammar was checked above
    }
    return Value(d);
  }

  // Whether a number that is out of a double's range is too large (rather than
  // too small): the decimal exponent of its first significant digit decides.
  static bool grows_out_of_range(const char* p, const char* end) {
    if (*p == '-') ++p;
    long long magnitude = 0;
    bool found = false;
    long long position = 0;  // digits before the point, counted as the exponent of the first significant one
    const char* q = p;
    while (q != end && is_digit(*q)) ++q;
    const long long integer_digits = q - p;
    for (const char* r = p; r != q; ++r) {
      if (*r != '0') {
        magnitude = integer_digits - 1 - (r - p);
        found = true;
        break;
      }
    }
    if (q != end && *q == '.') {
      ++q;
      position = -1;
      for (; q != end && is_digit(*q); ++q, --position) {
        if (!found && *q != '0') {
          magnitude = position;
          found = true;
        }
      }
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
      ++q;
      long long exponent = 0;
      const bool negative = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      for (; q != end; ++q) exponent = exponent * 10 + (*q - '0');
      magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  int max_depth_;
  int depth_ = 0;
  bool failed_ = false;
  std::string error_;
  std::vector<Value> values_;
  std::vector<Member> members_;
  struct SortKey {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<SortKey> order_;
};

}  // namespace

Result<Value> parse(std::string_view text, ReadOptions options) {
  return Reader(text, options.max_depth).run();
}

}  // namespace quillory::json
