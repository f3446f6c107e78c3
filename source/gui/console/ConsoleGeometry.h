#pragma once

#include "KnobSpecs.h"

namespace quorvel::gui::console
{
// The console is laid out in a fixed design space of console units; art is drawn at
// two pixels per unit.
inline constexpr int kDesignWidth = 900;
inline constexpr int kDesignHeight = 460;
inline constexpr int kArtPixelsPerUnit = 2;

inline constexpr SpecPoint kVersionTextAnchor { 738.0f, 37.0f };   // centre x, baseline

// Decay dial (flat centre and radii in the plane of kDialProjection).
inline constexpr SpecBox kDialBounds { 58.0f, 110.0f, 264.0f, 257.0f };
inline constexpr SpecBox kDialTrackRect { 58.5f, 110.0f, 263.0f, 257.0f };
inline constexpr SpecBox kDialArcRect { 58.5f, 110.0f, 263.0f, 257.0f };
inline constexpr SpecBox kDialTipRect { 98.0f, 300.5f, 25.0f, 25.0f };
inline constexpr SpecPoint kDialTipPivot { 12.345f, 12.49f };
inline constexpr SpecPoint kDialFaceCentre { 297.624f, 362.347f };
inline constexpr float kDialFaceRadius = 210.733f;
inline constexpr float kDialBallRadius = 210.589f;
inline constexpr SpecBox kDialBallBox { 0.0f, 0.0f, 30.0f, 30.0f };      // size only
inline constexpr SpecPoint kDialBallPivot { 14.941f, 15.013f };
inline constexpr SpecPoint kDialHitCentre { 189.925f, 238.582f };
inline constexpr SpecPoint kDialHitRadius { 131.234f, 128.292f };
inline constexpr SpecPoint kDialValueAnchor { 190.247f, 239.812f };
inline constexpr float kDialValueSize = 14.364f;

// Ripple window on the dial face: a flat circle around the dial's face centre.
inline constexpr float kRippleClipRadius = 183.847f;
inline constexpr int kRippleClipSegments = 96;
inline constexpr SpecPoint kRippleCentre { 188.787f, 296.659f };
inline constexpr SpecBox kRippleBounds { 97.0f, 259.0f, 183.0f, 74.0f };

// Power button and modulation switch.
inline constexpr SpecBox kPowerBounds { 775.0f, 12.0f, 43.0f, 42.0f };
inline constexpr SpecBox kPowerArtRect { 775.5f, 12.5f, 42.5f, 41.0f };
inline constexpr SpecPoint kPowerHitCentre { 796.921f, 32.974f };
inline constexpr float kPowerHitRadius = 17.708f;
inline constexpr SpecBox kSwitchBounds { 441.0f, 199.0f, 18.0f, 19.0f };
inline constexpr SpecPoint kSwitchLedCentre { 449.999f, 208.583f };
inline constexpr float kSwitchWellRadius = 2.775f;

// Program selector: the name is centred on x with its baseline half a text size below y;
// presses left of the first x or right of the second step through the programs.
inline constexpr SpecBox kPresetBounds { 341.0f, 19.0f, 225.0f, 28.0f };
inline constexpr float kPresetCentreX = 453.048f;
inline constexpr float kPresetCentreY = 32.9745f;
inline constexpr float kPresetTextSize = 11.084f;
inline constexpr float kPresetPreviousZoneEnd = 366.872f;
inline constexpr float kPresetNextZoneStart = 539.224f;

// Decay tail display.
inline constexpr SpecBox kTailBounds { 710.0f, 105.0f, 125.0f, 106.0f };
inline constexpr SpecBox kTailPlotRect { 719.793f, 113.621f, 104.379f, 67.586f };
inline constexpr SpecBox kTailTextArea { 776.97f, 195.628f, 54.31f, 11.638f };

// Modulation wave display.
inline constexpr SpecBox kWaveBounds { 528.0f, 221.0f, 63.0f, 29.0f };
inline constexpr float kWaveLeft = 534.353f;
inline constexpr float kWaveWidth = 50.565f;
inline constexpr float kWaveCentreY = 233.047f;
inline constexpr float kWaveHalfHeight = 5.977f;
inline constexpr SpecPoint kWaveTicks[5] {
    { 534.456f, 246.226f }, { 547.132f, 246.226f }, { 559.808f, 246.227f },
    { 572.485f, 246.228f }, { 585.161f, 246.229f },
};

// Level meters.
inline constexpr SpecBox kMeterBounds { 632.0f, 343.0f, 34.0f, 55.0f };
inline constexpr float kMeterTop = 343.042f;
inline constexpr float kMeterHeight = 54.31f;
inline constexpr float kMeterBarWidth = 6.096f;
inline constexpr float kMeterInputLeft = 632.605f;
inline constexpr float kMeterOutputLeft = 659.206f;
} // namespace quorvel::gui::console
