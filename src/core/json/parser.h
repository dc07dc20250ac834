// The strict recursive-descent parser, shared by the reader (which builds a
// Value) and the one-pass rewriters (which print as they read). It reports what
// it reads to a handler; the handler decides what to build.
//
// A fault is described as "<phrase> at line L column C": lines count from 1,
// the column counts the bytes of the line up to and including the offending
// byte (0 at a line start), and end-of-input faults point just past the last
// byte.
//
// Handler interface:
//   on_null(), on_bool(bool), on_uint(u64, raw), on_int(i64, raw), on_double(double)
//   on_string(text, verbatim)       verbatim: text is the raw input and needs no escape
//   begin_array() -> Frame; array_item(Frame&, first); end_array(Frame&, count)
//   begin_object() -> Frame; object_key(Frame&, key, verbatim, first);
//   member_done(Frame&); end_object(Frame&, count)
// Views passed to the handler are valid only during the call.
#pragma once

#include <bit>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace quillory::json::detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or 0.
// Overlong forms, surrogates and code points above U+10FFFF are ill-formed.
inline std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  const auto avail = static_cast<std::size_t>(end - p);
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

inline void append_utf8(std::string& out, std::uint32_t cp) {
  char bytes[4];
  std::size_t n;
  if (cp < 0x80) {
    bytes[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  out.append(bytes, n);
}

template <class Handler>
class Parser {
 public:
  Parser(std::string_view text, int max_depth, Handler& handler)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        max_depth_(max_depth),
        handler_(handler) {}

  // Reads the whole text; on failure error() holds the description.
  bool run() {
    if (!parse_value()) return false;
    skip_whitespace();
    if (p_ != end_) return peek_error("trailing characters");
    return true;
  }

  std::string& error() { return error_; }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // A fault found after the offending byte was consumed: the position is that
  // of the next unread byte.
  bool error(const char* phrase) { return report(phrase, static_cast<std::size_t>(p_ - begin_)); }

  // A fault found while looking at the next byte, which counts as read.
  bool peek_error(const char* phrase) {
    const auto index = static_cast<std::size_t>(p_ - begin_);
    const auto size = static_cast<std::size_t>(end_ - begin_);
    return report(phrase, index < size ? index + 1 : size);
  }

  bool error_at(const char* phrase, const char* at) { return report(phrase, static_cast<std::size_t>(at - begin_)); }

  bool report(const char* phrase, std::size_t index) {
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
    return false;
  }

  void skip_whitespace() {
    while (p_ != end_) {
      const char c = *p_;
      if (static_cast<unsigned char>(c) > ' ') return;
      if (c == ' ') {
        // Indentation comes in runs: eight spaces at a time.
        std::uint64_t w;
        while (end_ - p_ >= 8 && (std::memcpy(&w, p_, 8), w == kOnes * ' ')) p_ += 8;
        if (p_ == end_ || *p_ != ' ') continue;
      } else if (c != '\n' && c != '\r' && c != '\t') {
        return;
      }
      ++p_;
    }
  }

  bool parse_value() {
    skip_whitespace();
    if (p_ == end_) return peek_error("EOF while parsing a value");
    switch (*p_) {
      case 'n':
        ++p_;
        if (!parse_ident("ull")) return false;
        handler_.on_null();
        return true;
      case 't':
        ++p_;
        if (!parse_ident("rue")) return false;
        handler_.on_bool(true);
        return true;
      case 'f':
        ++p_;
        if (!parse_ident("alse")) return false;
        handler_.on_bool(false);
        return true;
      case '-': ++p_; return parse_number(false);
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': return parse_number(true);
      case '"': {
        ++p_;
        std::string_view text;
        bool verbatim = false;
        if (!parse_string(text, verbatim)) return false;
        handler_.on_string(text, verbatim);
        return true;
      }
      case '[': return parse_array();
      case '{': return parse_object();
      default: return peek_error("expected value");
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

  bool parse_array() {
    if (!enter()) return false;
    auto frame = handler_.begin_array();
    std::size_t count = 0;
    skip_whitespace();
    if (p_ == end_) return peek_error("EOF while parsing a list");
    if (*p_ != ']') {
      for (;;) {
        handler_.array_item(frame, count == 0);
        if (!parse_value()) return false;
        ++count;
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
    handler_.end_array(frame, count);
    return true;
  }

  bool parse_object() {
    if (!enter()) return false;
    auto frame = handler_.begin_object();
    std::size_t count = 0;
    skip_whitespace();
    if (p_ == end_) return peek_error("EOF while parsing an object");
    if (*p_ != '}') {
      for (;;) {
        if (*p_ != '"') return peek_error("key must be a string");
        ++p_;
        std::string_view key;
        bool verbatim = false;
        if (!parse_string(key, verbatim)) return false;
        handler_.object_key(frame, key, verbatim, count == 0);
        skip_whitespace();
        if (p_ == end_) return peek_error("EOF while parsing an object");
        if (*p_ != ':') return peek_error("expected `:`");
        ++p_;
        if (!parse_value()) return false;
        handler_.member_done(frame);
        ++count;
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
    handler_.end_object(frame, count);
    return true;
  }

  // Advances p_ over bytes that a string holds as they are (printable ASCII
  // but the quotation mark and the backslash), eight at a time while it can.
  void skip_plain() {
    if constexpr (std::endian::native == std::endian::little) {
      while (end_ - p_ >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p_, 8);
        const std::uint64_t control = (w - kOnes * 0x20) & ~w;
        const std::uint64_t quote = w ^ (kOnes * '"');
        const std::uint64_t backslash = w ^ (kOnes * '\\');
        const std::uint64_t special =
            (control | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | w) & kHighs;
        if (special != 0) {
          p_ += std::countr_zero(special) / 8;
          return;
        }
        p_ += 8;
      }
    }
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return;
      ++p_;
    }
  }

  // p_ is just past the opening quotation mark. A string without escapes is
  // passed on as a view of the input ("verbatim"), others as decoded text.
  bool parse_string(std::string_view& text, bool& verbatim) {
    const char* start = p_;
    skip_plain();
    if (p_ != end_ && *p_ == '"') {
      text = std::string_view(start, static_cast<std::size_t>(p_ - start));
      verbatim = true;
      ++p_;
      return true;
    }
    const char* run = start;
    bool escaped = false;
    bool ill_formed = false;
    for (;;) {
      skip_plain();
      if (p_ == end_) return error("EOF while parsing a string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        // Ill-formed UTF-8 is reported once the string is complete, as a whole.
        if (ill_formed) {
          ++p_;
          return error("invalid unicode code point");
        }
        if (escaped) {
          scratch_.append(run, p_);
          text = scratch_;
        } else {
          text = std::string_view(start, static_cast<std::size_t>(p_ - start));
        }
        verbatim = !escaped;
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escaped) scratch_.clear();
        escaped = true;
        scratch_.append(run, p_);
        ++p_;
        if (!parse_escape()) return false;
        run = p_;
      } else if (c >= 0x80) {
        const std::size_t n =
            utf8_sequence(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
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

  bool parse_escape() {
    if (p_ == end_) return error("EOF while parsing a string");
    switch (*p_++) {
      case '"': scratch_.push_back('"'); return true;
      case '\\': scratch_.push_back('\\'); return true;
      case '/': scratch_.push_back('/'); return true;
      case 'b': scratch_.push_back('\b'); return true;
      case 'f': scratch_.push_back('\f'); return true;
      case 'n': scratch_.push_back('\n'); return true;
      case 'r': scratch_.push_back('\r'); return true;
      case 't': scratch_.push_back('\t'); return true;
      case 'u': return parse_unicode_escape();
      default: return error("invalid escape");
    }
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits; a bad digit is reported after all four.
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

  bool parse_unicode_escape() {
    std::uint32_t unit = 0;
    if (!decode_hex(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return error("lone leading surrogate in hex escape");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A leading surrogate not followed by the "\\u" of its trailing half is
      // a lone surrogate, however the string goes on.
      for (const char expected : {'\\', 'u'}) {
        if (p_ == end_) return error("EOF while parsing a string");
        if (*p_++ != expected) return error("lone leading surrogate in hex escape");
      }
      std::uint32_t low = 0;
      if (!decode_hex(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return error("lone leading surrogate in hex escape");
      unit = (((unit - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
    }
    append_utf8(scratch_, unit);
    return true;
  }

  // p_ is at the first digit; a minus sign, if any, was just consumed.
  bool parse_number(bool positive) {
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
      if (p_ == digits) return peek_error(p_ == end_ ? "EOF while parsing a value" : "invalid number");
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
        handler_.on_double(positive ? 0.0 : -0.0);
        return true;
      }
      is_float = true;
    }

    const std::string_view raw(start, static_cast<std::size_t>(p_ - start));
    if (!is_float) {
      if (positive) {
        handler_.on_uint(significand, raw);
      } else if (significand == 0) {
        handler_.on_double(-0.0);  // "-0" keeps its sign, so it is a double
      } else if (significand <= (std::uint64_t{1} << 63)) {
        handler_.on_int(static_cast<std::int64_t>(0 - significand), raw);
      } else {
        handler_.on_double(-static_cast<double>(significand));
      }
      return true;
    }

    double d = 0;
    const auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ec == std::errc::result_out_of_range) {
      if (grows_out_of_range(raw)) return error("number out of range");
      d = positive ? 0.0 : -0.0;
    } else if (ec != std::errc() || ptr != p_) {
      return error("invalid number");  // not reached: the grammar was checked above
    }
    handler_.on_double(d);
    return true;
  }

  // Whether a number beyond a double's range is too large rather than too
  // small: the decimal exponent of its first significant digit decides.
  static bool grows_out_of_range(std::string_view raw) {
    const char* p = raw.data();
    const char* end = p + raw.size();
    if (*p == '-') ++p;
    long long magnitude = 0;
    bool found = false;
    const char* q = p;
    while (q != end && is_digit(*q)) ++q;
    for (const char* r = p; r != q && !found; ++r) {
      if (*r != '0') {
        magnitude = (q - p) - 1 - (r - p);
        found = true;
      }
    }
    if (q != end && *q == '.') {
      ++q;
      for (long long position = -1; q != end && is_digit(*q); ++q, --position) {
        if (!found && *q != '0') {
          magnitude = position;
          found = true;
        }
      }
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
      ++q;
      const bool negative = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      long long exponent = 0;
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
  Handler& handler_;
  std::string scratch_;  // decoded text of the last string with escapes
  std::string error_;
};

}  // namespace quillory::json::detail
