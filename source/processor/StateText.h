#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace quorvel
{
// Deepest element or array/object nesting a loaded state may have. The framework's XML and
// JSON parsers recurse once per level, so a hostile block could otherwise exhaust the stack.
inline constexpr int kMaxStateNesting = 512;

// Decodes up to `count` bytes of UTF-8, ending early at a zero byte. Same result as
// juce::String::fromUTF8, but never reads past the given bytes, even when the last
// sequence is cut short.
juce::String utf8TextFromBytes (const char* bytes, size_t count);

// Most elements and attributes a loaded XML text may hold. A saved state has 15 elements and
// 31 attributes; the framework pools every attribute name and looks each property up one by
// one, so tens of thousands of them would take seconds.
inline constexpr int kMaxStateElements = 4096;
inline constexpr int kMaxStateAttributes = 4096;

// True when the framework's XML parser can be given the text safely: after an optional leading
// "<?xml ...?>" declaration, every '<' starts a start or end tag (no DOCTYPE or other "<!", no
// comment, CDATA or processing instruction, no '<' inside a tag), every '&' starts a reference
// of at most 16 letters, digits or '#' closed by ';', and the elements nest at most
// kMaxStateNesting deep and stay within kMaxStateElements and kMaxStateAttributes. A saved
// state holds nothing else, and the parser mishandles the rest: it ends a DOCTYPE at the first
// '>' whatever quotes or brackets say, loops forever on an instruction followed by text, takes a
// reference's name up to any later ';' (even across tags), expands declared entities without
// bound and recurses once per level. With every '<' a tag and no reference spanning one, this
// count of the nesting is never below the parser's.
bool xmlIsSafeToParse (const juce::String& text);

// Most members a loaded JSON text may hold, counted over all its objects; the framework's
// parser looks each new member up among those before it.
inline constexpr int kMaxStateMembers = 4096;

// True when the JSON text nests arrays and objects deeper than kMaxStateNesting or holds more
// than kMaxStateMembers members.
bool jsonIsTooComplex (const juce::String& text);

// Longest digit runs the framework's number readers take without a signed overflow: the
// JSON parser gathers a number's integer part in an int64, and the text-to-double
// conversion gathers an exponent's significant digits in an int.
inline constexpr int kMaxIntegerDigits = 18;
inline constexpr int kMaxExponentDigits = 9;

// True when the JSON text, up to the end of its first value, holds a number the framework's
// parser would overflow on: an integer part longer than kMaxIntegerDigits, an exponent longer
// than kMaxExponentDigits, or a '-' without a digit after it (the parser takes whatever
// follows as the first digit, even the end of the text).
bool jsonHasUnsafeNumber (const juce::String& text);

// The text with an exponent longer than kMaxExponentDigits shortened to that many nines, so
// the framework's text-to-double conversion reads it without overflow. Such an exponent
// makes the number infinite or zero either way; every other text comes back unchanged.
juce::String withSafeExponent (const juce::String& numberText);

// A var as a double; texts are read through withSafeExponent.
double numberFromVar (const juce::var& value);

// The framework's text-to-integer reading (leading whitespace, optional '-', digits,
// wrapping modulo 2^32), without its signed overflow on "-2147483648".
int leadingInteger (const juce::String& text);
} // namespace quorvel
