/*
 * Rewrites a pattern over characters as one over bytes, recording in a CharSet what each atom may
 * match. Translator descends from alternation to sequence to atom, appending output as it reads.
 * All its methods share one position in the pattern. Where a set may hold characters beyond ASCII,
 * the output accepts any run of bytes from 0x80 up, so it is looser than the input. Syntax it does
 * not handle makes the whole translation fail instead of yielding an approximate result.
 */
#include "core/secrets/byte_superset.h"

#include <bitset>
#include <cstddef>
#include <limits>

namespace quillory::secrets {
namespace {

// Marks a repetition without upper limit. Written counts have at most four digits, so none can
// collide with it.
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

// The characters beyond ASCII that RE2's simple case folding pairs with an
// ASCII letter: KELVIN SIGN with k, LATIN SMALL LETTER LONG S with s.
struct FoldBeyondAscii {
  char letter;
  std::string_view utf8;
};
// The letters must be lowercase: append_atom subtracts 32 to get the other case.
constexpr FoldBeyondAscii kFoldsBeyondAscii[] = {{'k', "\xE2\x84\xAA"}, {'s', "\xC5\xBF"}};

constexpr bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_alnum(unsigned char c) { return is_letter(c) || (c >= '0' && c <= '9'); }
constexpr unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Characters one atom may match: ASCII members, and whether any character
// beyond ASCII (two to four bytes, each 0x80-0xFF) may be among them.
struct CharSet {
  std::bitset<128> ascii;
  bool beyond_ascii = false;

  void add_range(unsigned char from, unsigned char to) {
    // Both ends must be below 128, as std::bitset::set throws beyond its size.
    for (unsigned c = from; c <= to; ++c) ascii.set(c);
  }
  void merge(const CharSet& other) {
    ascii |= other.ascii;
    beyond_ascii = beyond_ascii || other.beyond_ascii;
  }
  // The flag says only that some character beyond ASCII may match, not which, so the complement
  // has to allow them too.
  CharSet negated() const { return {~ascii, true}; }
  // Both cases of each letter; partners beyond ASCII widen the set.
  void fold() {
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
      const unsigned char upper = c - 32;
      if (ascii[c] || ascii[upper]) {
        ascii.set(c);
        ascii.set(upper);
      }
    }
    for (const FoldBeyondAscii& f : kFoldsBeyondAscii) {
      if (ascii[static_cast<unsigned char>(f.letter)]) beyond_ascii = true;
    }
  }
};

CharSet white_space() {
  CharSet s;
  s.add_range('\t', '\r');
  s.ascii.set(' ');
  s.beyond_ascii = true;  // U+0085, U+00A0, U+2000-U+200A, U+3000, ...
  return s;
}

CharSet digits() {
  CharSet s;
  s.add_range('0', '9');
  s.beyond_ascii = true;  // decimal digits of every script
  return s;
}

CharSet word() {  // RE2's "\w" is ASCII
  CharSet s;
  s.add_range('0', '9');
  s.add_range('A', 'Z');
  s.add_range('a', 'z');
  s.ascii.set('_');
  return s;
}

// Everything but letters and digits is written in hex, so no byte can act as an operator in the
// output: a literal point becomes \x2e.
void append_byte(std::string& out, unsigned char c) {
  if (is_alnum(c)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

// Prints a lone ASCII character bare and anything else as a bracket expression of ranges, so a, b,
// c and x give [a-cx]. An empty set would print as "[]", which append_atom rules out beforehand.
void append_set(std::string& out, const CharSet& set) {
  if (set.ascii.count() == 1 && !set.beyond_ascii) {
    for (unsigned c = 0; c < 128; ++c) {
      if (set.ascii[c]) append_byte(out, static_cast<unsigned char>(c));
    }
    return;
  }
  out.push_back('[');
  for (unsigned c = 0; c < 128;) {
    if (!set.ascii[c]) {
      ++c;
      continue;
    }
    unsigned end = c;
    while (end + 1 < 128 && set.ascii[end + 1]) ++end;
    append_byte(out, static_cast<unsigned char>(c));
    if (end > c) {
      out.push_back('-');
      append_byte(out, static_cast<unsigned char>(end));
    }
    c = end + 1;
  }
  if (set.beyond_ascii) out += "\\x80-\\xff";
  out.push_back(']');
}

// Writes the shortest form of a count, and nothing for exactly one.
void append_count(std::string& out, std::size_t min, std::size_t max) {
  if (min == 1 && max == 1) return;
  if (max == kUnbounded) {
    if (min == 0) {
      out.push_back('*');
    } else if (min == 1) {
      out.push_back('+');
    } else {
      out += "{" + std::to_string(min) + ",}";
    }
  } else if (min == 0 && max == 1) {
    out.push_back('?');
  } else if (min == max) {
    out += "{" + std::to_string(min) + "}";
  } else {
    out += "{" + std::to_string(min) + "," + std::to_string(max) + "}";
  }
}

// A recursive-descent reader of the RE2 syntax the patterns use, writing the
// stand-in as it goes; every method returns false on what it does not know.
class Translator {
 public:
  explicit Translator(std::string_view pattern) : p_(pattern) {}

  std::optional<std::string> run() {
    // Case folding is recognised only as a prefix of the whole pattern; atom refuses flags
    // anywhere else.
    if (p_.starts_with("(?i)")) {
      caseless_ = true;
      pos_ = 4;
    }
    std::string out;
    // A sequence stops at ")" without consuming it, so an unmatched one leaves pos_ short of the
    // end and is refused here.
    if (!alternation(out) || pos_ != p_.size()) return std::nullopt;
    return out;
  }

 private:
  bool at_end() const { return pos_ >= p_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(p_[pos_]); }

  // Branches may be empty, since a sequence of no atoms succeeds: "a|" is copied as it is.
  bool alternation(std::string& out) {
    if (!sequence(out)) return false;
    while (!at_end() && peek() == '|') {
      ++pos_;
      out.push_back('|');
      if (!sequence(out)) return false;
    }
    return true;
  }

  bool sequence(std::string& out) {
    while (!at_end() && peek() != '|' && peek() != ')') {
      // `widen`: the atom was written as one byte for what may be a multi-byte character.
      bool widen = false;
      if (!atom(out, widen)) return false;
      std::size_t min = 1, max = 1;
      if (!count(min, max)) return false;
      // One character can be several bytes, so the upper limit goes, while the lower one holds
      // because each character has at least one byte. A \s{2} thus ends in {2,}, and a single \s
      // in +.
      if (widen) max = kUnbounded;
      append_count(out, min, max);
    }
    return true;
  }

  // Reads one atom at pos_, which the caller has checked is not the end. Sets widen when the
  // printed set stands for single bytes of a longer character.
  bool atom(std::string& out, bool& widen) {
    const unsigned char c = peek();
    ++pos_;
    switch (c) {
      case '(': {
        if (p_.substr(pos_).starts_with("?:")) {
          pos_ += 2;
        } else if (!at_end() && peek() == '?') {
          return false;  // flags or named groups
        }
        // Capturing groups become non-capturing too; the group's count is appended after it by
        // sequence.
        out += "(?:";
        if (!alternation(out) || at_end() || peek() != ')') return false;
        ++pos_;
        out.push_back(')');
        return true;
      }
      case '[': {
        CharSet set;
        // The class folds itself, because that has to happen before it is negated.
        if (!char_class(set)) return false;
        return append_atom(out, set, widen);
      }
      case '\\': {
        CharSet set;
        if (!escape(set)) return false;
        if (caseless_) set.fold();
        return append_atom(out, set, widen);
      }
      case '.': {
        CharSet set;
        set.ascii.set();
        set.ascii.reset('\n');
        set.beyond_ascii = true;
        return append_atom(out, set, widen);
      }
      // Anchors are not translated, and a repetition sign here has no atom to repeat.
      case '^':
      case '$':
      case '*':
      case '+':
      case '?':
      case ')': return false;
      default: {
        if (c >= 0x80) return false;
        CharSet set;
        set.ascii.set(c);
        if (caseless_) set.fold();
        return append_atom(out, set, widen);
      }
    }
  }

  // A single character (not a class) keeps its exact folds: "(?:[kK]|K)".
  bool append_atom(std::string& out, const CharSet& set, bool& widen) {
    if (set.ascii.none() && !set.beyond_ascii) return false;
    // A caseless k arrives as k, K and the beyond-ASCII flag. It is printed as [Kk] or the exact
    // bytes \xe2\x84\xaa, inside a group so that a following count covers both; widen stays false.
    if (caseless_ && set.beyond_ascii && set.ascii.count() == 2) {
      for (const FoldBeyondAscii& f : kFoldsBeyondAscii) {
        const auto l = static_cast<unsigned char>(f.letter);
        CharSet pair;
        pair.ascii.set(l);
        pair.ascii.set(l - 32);
        if (set.ascii != pair.ascii) continue;
        out += "(?:";
        append_set(out, pair);
        out.push_back('|');
        for (char b : f.utf8) append_byte(out, static_cast<unsigned char>(b));
        out.push_back(')');
        return true;
      }
    }
    widen = set.beyond_ascii;
    append_set(out, set);
    return true;
  }

  // After the "\": a class escape or one character.
  bool escape(CharSet& set) {
    // A backslash at the end of the pattern escapes nothing and is refused.
    if (at_end()) return false;
    const unsigned char c = peek();
    ++pos_;
    switch (c) {
      case 's': set = white_space(); return true;
      case 'S': set = white_space().negated(); return true;
      case 'd': set = digits(); return true;
      case 'D': set = digits().negated(); return true;
      case 'w': set = word(); return true;
      case 'W': set = word().negated(); return true;
      case 'n': set.ascii.set('\n'); return true;
      case 'r': set.ascii.set('\r'); return true;
      case 't': set.ascii.set('\t'); return true;
      case 'f': set.ascii.set('\f'); return true;
      case 'v': set.ascii.set('\v'); return true;
      default:
        // Escaped punctuation stands for itself; letters and digits are
        // anchors, back references or escapes this does not read.
        if (c >= 0x80 || is_alnum(c)) return false;
        set.ascii.set(c);
        return true;
    }
  }

  // After the "[": members up to the closing "]".
  bool char_class(CharSet& set) {
    bool negate = false;
    if (!at_end() && peek() == '^') {
      negate = true;
      ++pos_;
    }
    bool first = true;
    // A "]" in first place is a member, so "[]a]" holds "]" and "a".
    while (!at_end() && (peek() != ']' || first)) {
      first = false;
      CharSet item;
      if (!class_member(item)) return false;
      // A "-" makes a range only after a single character and when "]" does not follow; in "[a-]"
      // it is an ordinary member.
      if (item.ascii.count() == 1 && !item.beyond_ascii && pos_ + 1 < p_.size() && peek() == '-' &&
          p_[pos_ + 1] != ']') {
        ++pos_;
        CharSet to;
        if (!class_member(to) || to.ascii.count() != 1 || to.beyond_ascii) return false;
        // The counts checked above guarantee one bit in each set, so both scans stop.
        unsigned from_byte = 0, to_byte = 0;
        while (!item.ascii[from_byte]) ++from_byte;
        while (!to.ascii[to_byte]) ++to_byte;
        if (to_byte < from_byte) return false;
        item.add_range(static_cast<unsigned char>(from_byte), static_cast<unsigned char>(to_byte));
      }
      set.merge(item);
    }
    if (at_end()) return false;
    ++pos_;  // "]"
    // Fold first, then negate: a caseless [^k] must leave out K as well. In the other order K
    // would still be in the set and folding would bring k back.
    if (caseless_) set.fold();
    if (negate) set = set.negated();
    return true;
  }

  // Expects at least one character left; both calls in char_class check that first.
  bool class_member(CharSet& item) {
    const unsigned char c = peek();
    ++pos_;
    if (c == '\\') return escape(item);
    if (c >= 0x80 || (c == '[' && !at_end() && peek() == ':')) return false;  // POSIX classes
    item.ascii.set(c);
    return true;
  }

  // An optional repetition count; a lazy "?" after it changes no match's existence.
  bool count(std::size_t& min, std::size_t& max) {
    if (at_end()) return true;
    switch (peek()) {
      case '*': min = 0, max = kUnbounded; break;
      case '+': min = 1, max = kUnbounded; break;
      case '?': min = 0, max = 1; break;
      case '{':
        // braces has not moved pos_, so the next atom reads the "{" as a character.
        if (!braces(min, max)) return true;  // a literal "{" follows
        break;
      default: return true;
    }
    // Steps over the last character of the count, be it a single sign or the "}" where braces
    // stopped.
    ++pos_;
    if (!at_end() && peek() == '?') ++pos_;
    return at_end() || (peek() != '*' && peek() != '+' && peek() != '?' && peek() != '{');
  }

  // "{n}", "{n,}" or "{n,m}" at pos_; on success pos_ is at the "}".
  bool braces(std::size_t& min, std::size_t& max) {
    // Works on a copy of the position, so a failed attempt consumes nothing. "{3}" gives 3 and 3,
    // "{3,}" 3 and no limit, "{3,5}" 3 and 5.
    std::size_t i = pos_ + 1;
    auto number = [&](std::size_t& value) {
      const std::size_t from = i;
      value = 0;
      while (i < p_.size() && p_[i] >= '0' && p_[i] <= '9' && i - from < 4) value = value * 10 + (p_[i++] - '0');
      return i > from;
    };
    std::size_t low = 0, high = 0;
    if (!number(low)) return false;
    high = low;
    if (i < p_.size() && p_[i] == ',') {
      ++i;
      high = kUnbounded;
      if (i < p_.size() && p_[i] != '}' && (!number(high) || high < low)) return false;
    }
    if (i >= p_.size() || p_[i] != '}') return false;
    min = low;
    max = high;
    pos_ = i;
    return true;
  }

  std::string_view p_;
  std::size_t pos_ = 0;
  bool caseless_ = false;
};

}  // namespace

// Returns nullopt when any part of the pattern is refused, even if earlier parts were already
// translated.
std::optional<std::string> byte_superset(std::string_view pattern) { return Translator(pattern).run(); }

}  // namespace quillory::secrets
