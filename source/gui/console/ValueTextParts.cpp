/*
 * Splits a knob's value text at its first space, else peels off a trailing percent sign, else
 * keeps all of it as the number.
 */
#include "gui/console/ValueTextParts.h"

namespace quorvel::gui::console
{
ValueTextParts ValueTextParts::split (const juce::String& text)
{
    const int space = text.indexOfChar (' ');

    if (space >= 0)
        return { text.substring (0, space), text.substring (space + 1) };

    if (text.endsWithChar ('%'))
        return { text.dropLastCharacters (1), "%" };

    return { text, {} };
}
} // namespace quorvel::gui::console
