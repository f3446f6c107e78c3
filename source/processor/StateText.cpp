/*
 * Text helpers for reading saved states before they reach the framework's parsers.
 * utf8TextFromBytes turns raw bytes into well-formed UTF-8; xmlIsSafeToParse and jsonIsTooComplex
 * scan text once to bound elements, attributes, members and nesting by the kMaxState limits.
 * jsonHasUnsafeNumber and withSafeExponent catch numbers whose digit counts exceed
 * kMaxIntegerDigits or kMaxExponentDigits, and numberFromVar and leadingInteger read numbers with
 * those limits applied.
 */
#include "processor/StateText.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quorvel
{
juce::String utf8TextFromBytes (const char* bytes, size_t count)
{
    // Null or empty input gives an empty string.
    if (bytes == nullptr || count == 0)
        return {};

    // A lead byte may promise up to three continuation bytes; the zero padding stops the
    // decoder at the end of the real bytes.
    std::vector<char> padded (bytes, bytes + count);
    padded.resize (count + 4, 0);

    // Decoded and encoded again, so the string is well-formed UTF-8: the framework's parsers
    // step over a cut-short sequence past the string's end.
    const auto* end = padded.data() + count;
    juce::CharPointer_UTF8 p (padded.data());
    std::vector<juce::juce_wchar> chars;

    // Decoding stops at the end of the real bytes or at the first zero character, so "ab\0cd"
    // yields "ab".
    while (p.getAddress() < end)
    {
        const auto c = p.getAndAdvance();
        if (c == 0)
            break;
        chars.push_back (c);
    }

    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (chars.data()));
}

namespace
{
using Cursor = juce::String::CharPointerType;

bool startsWith (Cursor p, const char* prefix)
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix),
                                                  static_cast<int> (std::strlen (prefix)))
           == 0;
}

// Moves past the first occurrence of `terminator`; false when the text has none.
bool skipPast (Cursor& p, const char* terminator)
{
    // When the terminator is absent, the cursor is left at the end of the text.
    while (! p.isEmpty())
    {
        if (startsWith (p, terminator))
        {
            p += static_cast<int> (std::strlen (terminator));
            return true;
        }
        ++p;
    }
    return false;
}

constexpr int kMaxReferenceLength = 16;

bool isReferenceChar (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// Moves past "&name;" from its '&'; false when the name is empty, too long or not closed by ';'.
bool skipReference (Cursor& p)
{
    ++p;
    int length = 0;

    // Counting stops one past the limit, so a 17-character name is rejected without reading the
    // rest of it.
    while (isReferenceChar (*p) && length <= kMaxReferenceLength)
    {
        ++p;
        ++length;
    }

    if (length == 0 || length > kMaxReferenceLength || *p != ';')
        return false;

    ++p;
    return true;
}
} // namespace

bool xmlIsSafeToParse (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    // Only a leading declaration is allowed; a later "<?" or any "<!" (comment, DOCTYPE, CDATA) is
    // refused below.
    if (startsWith (p, "<?xml") && ! skipPast (p, "?>"))
        return false;

    enum class Place
    {
        text,
        startTag,
        endTag
    };

    auto place = Place::text;
    juce::juce_wchar quote = 0;
    // Holds the last character seen inside a tag, so that "/>" can be told from ">".
    juce::juce_wchar previous = 0;
    int depth = 0, elements = 0, attributes = 0;

    while (! p.isEmpty())
    {
        const auto c = *p;

        // References are checked everywhere, including inside quoted attribute values.
        if (c == '&')
        {
            if (! skipReference (p))
                return false;
            // Counts as the character before the next one, so a reference just before '>' never
            // looks like "/>".
            previous = ';';
            continue;
        }

        if (c == '<')
        {
            // A '<' inside any tag, even within quotes, refuses the text.
            if (place != Place::text)
                return false;

            ++p;
            if (*p == '!' || *p == '?')
                return false;

            if (*p == '/')
            {
                place = Place::endTag;
                ++p;
            }
            else
            {
                place = Place::startTag;
                if (++elements > kMaxStateElements)
                    return false;
            }

            quote = 0;
            previous = 0;
            continue;
        }

        ++p;

        if (place == Place::endTag)
        {
            // The parser ends a closing tag at its first '>', quotes or not.
            if (c == '>')
            {
                place = Place::text;
                --depth;
            }
        }
        else if (place == Place::startTag)
        {
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=')
            {
                // Each '=' outside quotes counts as one attribute.
                if (++attributes > kMaxStateAttributes)
                    return false;
            }
            else if (c == '>')
            {
                place = Place::text;
                // Only start tags that do not end in "/>" add depth: "<a><b/></a>" peaks at depth
                // 1.
                if (previous != '/' && ++depth > kMaxStateNesting)
                    return false;
            }
        }

        previous = c;
    }
    return true;
}

bool jsonIsTooComplex (const juce::String& text)
{
    int depth = 0;
    int members = 0;
    juce::juce_wchar quote = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == '\\')
            {
                // A backslash at the very end ends the scan.
                if (p.isEmpty())
                    break;
                ++p;
            }
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > kMaxStateNesting)
                return true;
        }
        else if (c == ']' || c == '}')
            --depth;
        else if (c == ':' && ++members > kMaxStateMembers)
            return true;
    }
    return false;
}

namespace
{
// Holds the digit counts and the exponent's digit span of one number, as readNumberShape finds
// them.
struct NumberShape
{
    int integerDigits = 0;
    int exponentDigits = 0; // significant ones: leading zeros add nothing
    // Span of the exponent digits after any sign; both ends sit at the number's end when there is
    // no exponent.
    Cursor exponentBegin, exponentEnd;
};

// Moves past a number as the framework reads one after its sign: digits, at most one '.'
// among them, then 'e' or 'E', an optional sign and digits.
NumberShape readNumberShape (Cursor& p)
{
    NumberShape shape { 0, 0, p, p };

    // Leading zeros of the integer part count, unlike those of the exponent; digits after the '.'
    // are not counted at all.
    while (p.isDigit())
    {
        ++shape.integerDigits;
        ++p;
    }

    if (*p == '.')
        for (++p; p.isDigit();)
            ++p;

    shape.exponentBegin = shape.exponentEnd = p;

    if (*p != 'e' && *p != 'E')
        return shape;

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    shape.exponentBegin = p;

    // "1e0005" gives one significant exponent digit, and "1e000" gives none.
    for (; p.isDigit(); ++p)
        if (*p != '0' || shape.exponentDigits > 0)
            ++shape.exponentDigits;

    shape.exponentEnd = p;
    return shape;
}

// Moves past a quoted string starting at its quote, or to the end of the text.
Cursor skipJsonString (Cursor p)
{
    // The first character is taken as the quote, so single-quoted strings are skipped too.
    const auto quote = p.getAndAdvance();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (c == quote)
            break;

        if (c == '\\' && ! p.isEmpty())
            ++p;
    }
    return p;
}
} // namespace

// True for a number with too many integer or exponent digits, or for a '-' with no digit after it;
// the scan ends at the end of the first complete value.
bool jsonHasUnsafeNumber (const juce::String& text)
{
    int depth = 0;
    auto p = text.getCharPointer();

    // Text after the first complete value is never parsed, so it is not looked at.
    while (! p.isEmpty())
    {
        const auto c = *p;

        if (c == '"' || c == '\'')
        {
            p = skipJsonString (p);
            // A string at the top level is the whole value, and it holds no number.
            if (depth == 0)
                return false;
        }
        else if (c == '{' || c == '[')
        {
            ++depth;
            ++p;
        }
        else if (c == '}' || c == ']')
        {
            ++p;
            if (--depth <= 0)
                return false;
        }
        else if (c == '-' || p.isDigit())
        {
            if (c == '-')
            {
                // Whitespace between the minus and its digits is allowed, so "- 5" scans as a
                // number.
                p = (p + 1).findEndOfWhitespace();
                if (! p.isDigit())
                    return true;
            }

            const auto shape = readNumberShape (p);

            if (shape.integerDigits > kMaxIntegerDigits || shape.exponentDigits > kMaxExponentDigits)
                return true;

            if (depth == 0)
                return false;
        }
        else
        {
            ++p;
        }
    }
    return false;
}

juce::String withSafeExponent (const juce::String& numberText)
{
    auto p = numberText.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    const auto shape = readNumberShape (p);

    // A number within the limit is returned as the same text.
    if (shape.exponentDigits <= kMaxExponentDigits)
        return numberText;

    // Everything before the exponent digits, the exponent's sign included, stays as written, and
    // so does everything after them; the digits themselves, leading zeros too, become
    // kMaxExponentDigits nines.
    return juce::String (numberText.getCharPointer(), shape.exponentBegin)
           + juce::String::repeatedString ("9", kMaxExponentDigits)
           + juce::String (shape.exponentEnd);
}

double numberFromVar (const juce::var& value)
{
    // Strings have their exponent shortened before reading; other vars use their own conversion to
    // double.
    if (value.isString())
        return withSafeExponent (value.toString()).getDoubleValue();

    return static_cast<double> (value);
}

int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    // Unsigned, so a long digit run wraps around instead of overflowing a signed int.
    std::uint32_t magnitude = 0;

    for (;;)
    {
        const auto c = p.getAndAdvance();

        // The first non-digit, the terminator included, ends the number: "12abc" gives 12, "abc"
        // gives 0, and " -7" gives -7.
        if (c < '0' || c > '9')
            break;

        magnitude = magnitude * 10u + static_cast<std::uint32_t> (c - '0');
    }

    const auto bits = negative ? 0u - magnitude : magnitude;
    return static_cast<int> (bits);
}
} // namespace quorvel
