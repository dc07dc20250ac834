// RE2 patterns with Unicode meanings for the Perl shorthands: RE2's own "\s"
// and "\d" are ASCII-only, while our patterns mean the Unicode White_Space
// property and the decimal digits (General_Category Nd). Case-insensitive
// patterns ("(?i)") get RE2's Unicode simple case folding as they are.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <re2/re2.h>

namespace quillory::secrets {

// The pattern with every "\s" and "\d" (inside or outside a bracket class)
// rewritten as the Unicode class; every other character is kept.
std::string unicode_classes(std::string_view pattern);

// Compiles `pattern` after unicode_classes. The patterns are constants of the
// program, so a pattern that does not compile stops the process.
std::unique_ptr<const RE2> compile_pattern(std::string_view pattern);

}  // namespace quillory::secrets
