#include "Typefaces.h"

#include <BinaryData.h>

namespace quorvel::gui
{
namespace
{
// A value text of a given size is set in a font 1 / 0.7275 times that size (0.7275 em is
// Inter's cap height).
constexpr float capHeightRatio = 0.7275f;
} // namespace

std::shared_ptr<Faces> getFaces()
{
    static juce::SpinLock lock;
    static std::weak_ptr<Faces> current;

    const juce::SpinLock::ScopedLockType hold (lock);

    if (auto live = current.lock())
        return live;

    auto faces = std::make_shared<Faces>();
    faces->regular = juce::Typeface::createSystemTypefaceFor (BinaryData::InterRegular_ttf,
                                                              static_cast<size_t> (BinaryData::InterRegular_ttfSize));
    current = faces;
    return faces;
}

juce::Font makeFont (float height)
{
    const auto faces = getFaces();

    // The built-in Inter data always makes a typeface; should it ever not, text still shows
    // in the default sans-serif rather than not at all.
    if (faces->regular == nullptr || faces->regular->getName().isEmpty())
        return juce::Font (height);

    return juce::Font (faces->regular).withHeight (height);
}

void drawValueText (juce::Graphics& g, const juce::String& text, float x, float y, float size, juce::Colour colour)
{
    if (size <= 0.0f || text.isEmpty())
        return;

    // A text wholly outside the area being repainted would draw nothing; it is not laid out.
    // No glyph reaches a size from the anchor per character (and two more), or two sizes up or down.
    const float reach = size * (float) (text.length() + 2);
    if (! g.clipRegionIntersects (juce::Rectangle<float> (x - reach, y - 2.0f * size, 2.0f * reach, 4.0f * size)
                                      .getSmallestIntegerContainer()))
        return;

    g.setColour (colour);
    g.setFont (makeFont (size / capHeightRatio));
    g.drawSingleLineText (text,
                          juce::roundToInt (x),
                          juce::roundToInt (y + size * 0.5f),
                          juce::Justification::horizontallyCentred);
}
} // namespace quorvel::gui
