#include "processor/StateText.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quorvel
{
juce::String utf8TextFromBytes (const char* bytes, size_t count)
{
    if (bytes == nullptr || count == 0)
        return {};

    // A lead byte may promise up to three continuation bytes; the zero padding stops the
    // decoder at the end of the real bytes.
    std::vector<char> padded (count + 4, 0);
    std::copy (bytes, bytes + count, padded.begin());

    // Decoded and encoded again, so the string is well-formed UTF-8: the framework's parsers
    // step over a cut-short sequence past the string's end.
    const auto* end = padded.data() + count;
    juce::CharPointer_UTF8 p (padded.data());
    std::vector<juce::juce_wchar> chars;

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

// Moves past the first occurrence of `terminator`, or to the end of the text.
Cursor skipPast (Cursor p, const char* terminator)
{
    while (! p.isEmpty())
    {
        if (startsWith (p, terminator))
            return p + static_cast<int> (std::strlen (terminator));
        ++p;
    }
    return p;
}

// Moves past the '>' that ends a tag, ignoring any inside quoted attribute values.
// Reports whether the tag closed itself with "/>".
Cursor skipTag (Cursor p, bool& selfClosing)
{
    juce::juce_wchar quote = 0;
    juce::juce_wchar previous = 0;

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            selfClosing = previous == '/';
            return p;
        }
        previous = c;
    }

    selfClosing = false;
    return p;
}

// Moves past a "<!...>" declaration, which may hold a bracketed internal subset.
Cursor skipDeclaration (Cursor p)
{
    int brackets = 0;
    juce::juce_wchar quote = 0;

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++brackets;
        else if (c == ']')
            --brackets;
        else if (c == '>' && brackets <= 0)
            return p;
    }
    return p;
}
} // namespace

bool xmlNestsTooDeeply (const juce::String& text)
{
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
            p = skipPast (p + 4, "-->");
        else if (startsWith (p, "<![CDATA["))
            p = skipPast (p + 9, "]]>");
        else if (startsWith (p, "<?"))
            p = skipPast (p + 2, "?>");
        else if (startsWith (p, "<!"))
            p = skipDeclaration (p + 2);
        else if (startsWith (p, "</"))
        {
            bool ignored = false;
            p = skipTag (p + 2, ignored);
            --depth;
        }
        else
        {
            bool selfClosing = false;
            p = skipTag (p + 1, selfClosing);

            if (! selfClosing && ++depth > kMaxStateNesting)
                return true;
        }
    }
    return false;
}

bool xmlDeclaresEntities (const juce::String& text)
{
    return text.containsIgnoreCase ("<!ENTITY");
}

bool jsonNestsTooDeeply (const juce::String& text)
{
    int depth = 0;
    juce::juce_wchar quote = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == '\\')
            {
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
    }
    return false;
}

int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    std::uint32_t magnitude = 0;

    for (;;)
    {
        const auto c = p.getAndAdvance();

        if (c < '0' || c > '9')
            break;

        magnitude = magnitude * 10u + static_cast<std::uint32_t> (c - '0');
    }

    const auto bits = negative ? 0u - magnitude : magnitude;
    return static_cast<int> (bits);
}
} // namespace quorvel
