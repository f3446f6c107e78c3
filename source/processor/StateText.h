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

// True when the JSON text nests arrays and objects deeper than kMaxStateNesting.
bool jsonNestsTooDeeply (const juce::String& text);

// The framework's text-to-integer reading (leading whitespace, optional '-', digits,
// wrapping modulo 2^32), without its signed overflow on "-2147483648".
int leadingInteger (const juce::String& text);
} // namespace quorvel
