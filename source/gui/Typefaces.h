#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace quorvel::gui
{
/** The typefaces made from the built-in Inter data, shared by every open editor. */
struct Faces
{
    juce::Typeface::Ptr regular;
};

/** The live set of faces, or a new one when none is alive. Never empty; thread-safe.
    Keep the pointer for as long as the faces are wanted (an editor keeps it for its life). */
std::shared_ptr<Faces> getFaces();

/** A font of the given height in Inter Regular. */
juce::Font makeFont (float height);

/** Draws `text` centred on x with its baseline at y + size / 2, in Inter Regular sized so
    that its digits are about `size` tall. Does nothing (and leaves the context's colour and
    font alone) when size <= 0 or the text is empty. */
void drawValueText (juce::Graphics& g, const juce::String& text, float x, float y, float size, juce::Colour colour);
} // namespace quorvel::gui
