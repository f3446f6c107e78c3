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

// True when the XML text nests elements deeper than kMaxStateNesting.
bool xmlNestsTooDeeply (const juce::String& text);

// True when the XML text declares entities: the framework expands them recursively
// without bound, and a saved state never holds any.
bool xmlDeclaresEntities (const juce::String& text);

// True when the XML text holds a processing instruction ("<?...?>") other than its first
// "<?xml" declaration: the framework's parser loops forever on one inside an element when
// text follows it, and a saved state never holds any.
bool xmlHasProcessingInstructions (const juce::String& text);

// True when the XML text holds a hexadecimal character reference ("&#x...") that is not
// closed by ';' after at most eight digits: the framework's parser steps over the character
// that ends it, which at the end of the text is the terminating zero.
bool xmlHasBrokenCharacterReference (const juce::String& text);

// True when the JSON text nests arrays and objects deeper than kMaxStateNesting.
bool jsonNestsTooDeeply (const juce::String& text);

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
