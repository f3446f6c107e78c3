/*
 * Builds the console panel that the editor scales and ticks. It creates each widget bound to its
 * processor parameter, places it at fixed console-unit bounds and enrols it in the power-up sweep
 * with a stagger index. powerUp and modAlpha live here and are stepped from outside.
 * applyModulationAlpha passes modAlpha on to the modulation knobs and the wave. Painting draws the
 * face and version text, then reports the painted scale to the art cache.
 */
#include "gui/ConsoleContent.h"

#include "gui/Typefaces.h"
#include "gui/console/ArcArt.h"
#include "gui/console/ConsoleFace.h"
#include "gui/console/ConsoleGeometry.h"
#include "processor/ParameterIds.h"
#include "processor/QuorvelVerbProcessor.h"

#include <cstring>

namespace quorvel
{
using namespace gui::console;

namespace
{
const juce::Colour kVersionColour { 0xFFDADADC };
constexpr float kVersionTextHeight = 10.063230514526367f;
// Smallest brightness difference worth a repaint, on the 0 to 1 alpha scale.
constexpr float kSmallestAlphaChange = 0.004f;

// Around the version text, with room to spare.
const juce::Rectangle<int> kVersionTextArea { 698, 17, 80, 30 };

juce::RangedAudioParameter& parameter (QuorvelVerbProcessor& p, const char* id)
{
    // The id must name a parameter in the tree: the result is dereferenced unchecked.
    return *p.apvts.getParameter (id);
}

template <typename Widget>
void setArea (Widget& widget, const SpecBox& box)
{
    // Spec boxes are in fractional console units; bounds take the nearest integers.
    widget.setBounds (box.toRectangle().toNearestInt());
}

// Moves a widget's brightness only for a visible change, or for the last step to full.
bool takeAlpha (float& current, float target)
{
    // With current 0.5 and target 0.502, the difference 0.002 is below 0.004 and nothing changes.
    // With current 0.998 and target 1.0, the second test still takes it, so full brightness is
    // always reached.
    if (std::abs (target - current) >= kSmallestAlphaChange || (target == 1.0f && current < 1.0f))
    {
        current = target;
        return true;
    }
    return false;
}
} // namespace

ConsoleContent::ConsoleContent (QuorvelVerbProcessor& processorToShow)
    : processor (processorToShow),
      bypassParam (processorToShow.apvts.getParameter (ids::bypass)),
      modOnParam (processorToShow.apvts.getParameter (ids::modOn)),
      powerUp ([this]
               {
                   // A normalised bypass value below 0.5 means powered. An editor opened while
                   // powered starts fully lit with the sweep finished, so it does not animate on
                   // opening; when bypassed it starts dark.
                   const bool powered = bypassParam->getValue() < 0.5f;
                   return PowerUpState { powered, powered ? 1.0f : 0.0f, powered ? powerup::kSweepEnd : 0.0f };
               }()),
      decayDial (parameter (processorToShow, ids::decay)),
      ripples (parameter (processorToShow, ids::decay), parameter (processorToShow, ids::size)),
      tail (processorToShow.apvts),
      wave (parameter (processorToShow, ids::modShape), parameter (processorToShow, ids::modRate),
            parameter (processorToShow, ids::modDepth)),
      meters (processorToShow.meterLevels.data()),
      powerButton (parameter (processorToShow, ids::bypass)),
      modSwitch (parameter (processorToShow, ids::modOn)),
      presetDisplay (processorToShow)
{
    addAndMakeVisible (ripples);
    addAndMakeVisible (tail);
    addAndMakeVisible (wave);
    addAndMakeVisible (meters);
    // The ripples take bounds from their own function rather than from a spec box.
    ripples.setBounds (ConsoleRipples::boundsForClip());
    setArea (tail, kTailBounds);
    setArea (wave, kWaveBounds);
    setArea (meters, kMeterBounds);

    for (const auto& spec : kKnobSpecs)
    {
        // One knob per spec, in the order of kKnobSpecs; findKnob returns the first match.
        auto& knob = *knobs.emplace_back (std::make_unique<ConsoleKnob> (parameter (processor, spec.id), spec));
        addAndMakeVisible (knob);
        knob.setBounds (ConsoleKnob::boundsFor (spec));
    }

    addAndMakeVisible (decayDial);
    setArea (decayDial, kDialBounds);
    addAndMakeVisible (powerButton);
    setArea (powerButton, kPowerBounds);
    addAndMakeVisible (modSwitch);
    setArea (modSwitch, kSwitchBounds);
    addAndMakeVisible (presetDisplay);
    setArea (presetDisplay, kPresetBounds);

    // Set in design units; the editor scales the whole panel.
    setSize (kDesignWidth, kDesignHeight);

    // Knobs join first, so litWidgets begins with them. The decay dial and the ripples share
    // stagger index 12.
    for (auto& knob : knobs)
        joinSweep (*knob, ConsoleKnob::staggerIndexFor (*knob->spec));
    joinSweep (decayDial, 12);
    joinSweep (ripples, 12);
    joinSweep (tail, 10);
    joinSweep (wave, 7);
    joinSweep (meters, 8);
    joinSweep (modSwitch, 5);

    // Starts at its target brightness with no fade, and applies it straight away.
    modAlpha = modOnParam->getValue() >= 0.5f ? modulation::kFull : modulation::kDimmed;
    applyModulationAlpha();
}

// Members go in reverse order: the selector first, the knobs and the widget list last.
ConsoleContent::~ConsoleContent() = default;

template <typename Widget>
void ConsoleContent::joinSweep (Widget& widget, int staggerIndex)
{
    // The widget keeps a raw pointer to this panel's state; widgets are members, so they never
    // outlive it.
    widget.powerUp = &powerUp;
    widget.staggerIndex = staggerIndex;
    litWidgets.push_back (&widget);
}

ConsoleKnob* ConsoleContent::findKnob (const char* parameterId) const noexcept
{
    // Compares the text of the ids, so an equal id from another pointer still matches.
    for (const auto& knob : knobs)
        if (std::strcmp (knob->spec->id, parameterId) == 0)
            return knob.get();
    return nullptr;
}

void ConsoleContent::applyModulationAlpha()
{
    // Clamped before use, so an out-of-range modAlpha cannot reach the widgets.
    const float a = juce::jlimit (0.0f, 1.0f, modAlpha);

    // A missing knob is skipped. A knob is repainted only when takeAlpha accepts the change.
    for (const auto* id : { ids::modRate, ids::modDepth, ids::modShape })
        if (auto* knob = findKnob (id); knob != nullptr && takeAlpha (knob->alpha, a))
            knob->repaint();

    if (takeAlpha (wave.alpha, a))
        wave.repaint();
}

void ConsoleContent::paint (juce::Graphics& g)
{
    drawConsoleFace (g, {});

    // Repaints that miss the text area, such as a single knob's, skip the text.
    if (! g.clipRegionIntersects (kVersionTextArea))
        return;

    g.setColour (kVersionColour);
    g.setFont (gui::makeFont (kVersionTextHeight));
    // The anchor is truncated to whole units and the text is centred horizontally on its x.
    g.drawSingleLineText ("v0.3.0", (int) kVersionTextAnchor.x, (int) kVersionTextAnchor.y,
                          juce::Justification::horizontallyCentred);
}

void ConsoleContent::paintOverChildren (juce::Graphics& g)
{
    // Runs after every paint that reached the console, widgets only included: the scale their
    // art was just drawn at is the one this console shows.
    shownArt.paintedAt (physicalScaleOf (g));
}
} // namespace quorvel
