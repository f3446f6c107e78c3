#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quorvel::gui::console
{
struct SpecPoint
{
    float x, y;

    juce::Point<float> toPoint() const noexcept { return { x, y }; }
};

struct SpecBox
{
    float x, y, width, height;

    juce::Rectangle<float> toRectangle() const noexcept { return { x, y, width, height }; }
};

// One small console knob. Coordinates are console units except faceCentre and
// faceRadius, which lie in the flat art plane that kKnobProjection maps to the console.
struct KnobSpec
{
    const char* id;         // parameter id, also the suffix of "arc_" and "tip_" art names
    SpecPoint faceCentre;
    float faceRadius;       // rim on which the tips sit
    SpecBox arcRect;        // where the lit-arc image is drawn
    SpecBox tipRect;        // tip box at the start of the sweep
    SpecPoint tipPivot;     // point of the tip image that sits on the projected rim
    SpecPoint hitCentre;    // clickable ellipse, also the duck gauge
    SpecPoint hitRadius;
    float valueX, valueY, valueSize;    // size 0: no number
    float unitX, unitY, unitSize;       // size 0: no unit
};

// The order is the order in which the console builds and stacks the knobs.
inline constexpr std::array<KnobSpec, 11> kKnobSpecs { {
    { "mix",       { 715.071f, 162.02f },   74.41f,  { 356.0f, 89.0f, 101.5f, 98.5f },   { 371.5f, 156.0f, 16.0f, 16.0f },  { 8.021f, 8.217f },
                   { 406.384f, 135.224f }, { 35.119f, 34.032f }, 406.381f, 131.774f, 7.25f,  406.319f, 145.0f, 5.019f },
    { "predelay",  { 935.347f, 163.528f },  75.734f, { 467.5f, 89.0f, 103.5f, 100.0f },  { 483.5f, 157.5f, 17.0f, 16.0f }, { 8.469f, 7.933f },
                   { 519.626f, 135.92f },  { 35.734f, 34.631f }, 519.589f, 132.407f, 7.314f, 519.675f, 145.873f, 5.063f },
    { "size",      { 1191.676f, 192.175f }, 77.098f, { 598.0f, 102.0f, 105.5f, 102.5f }, { 614.5f, 172.0f, 17.0f, 16.5f }, { 8.664f, 8.195f },
                   { 651.717f, 150.145f }, { 36.431f, 35.339f }, 651.655f, 146.557f, 7.373f, 0.0f, 0.0f, 0.0f },
    { "mod_rate",  { 690.442f, 398.245f },  62.774f, { 350.0f, 214.0f, 87.0f, 85.0f },   { 363.0f, 272.0f, 14.5f, 14.0f },  { 7.178f, 6.948f },
                   { 393.064f, 254.478f }, { 30.095f, 29.497f }, 393.065f, 251.518f, 6.621f, 392.996f, 262.927f, 4.584f },
    { "mod_depth", { 855.206f, 399.521f },  65.343f, { 433.5f, 213.0f, 90.5f, 88.5f },   { 447.0f, 273.0f, 15.0f, 15.0f },  { 7.646f, 7.53f },
                   { 478.682f, 255.056f }, { 31.291f, 30.675f }, 478.657f, 251.971f, 6.754f, 478.685f, 263.852f, 4.676f },
    { "mod_shape", { 1009.346f, 427.296f }, 32.835f, { 535.0f, 248.0f, 47.0f, 46.0f },   { 542.0f, 278.5f, 9.0f, 9.0f },    { 4.514f, 4.476f },
                   { 558.683f, 270.188f }, { 16.212f, 15.92f },  0.0f, 0.0f, 0.0f,           0.0f, 0.0f, 0.0f },
    { "low_cut",   { 674.133f, 621.278f },  62.44f,  { 340.5f, 327.5f, 87.5f, 86.5f },   { 353.5f, 386.5f, 14.5f, 14.0f },  { 7.319f, 7.078f },
                   { 383.814f, 369.23f },  { 30.262f, 29.979f }, 383.817f, 366.228f, 6.567f, 383.738f, 377.83f, 4.546f },
    { "damping",   { 827.311f, 621.492f },  62.973f, { 420.0f, 327.5f, 88.5f, 87.0f },   { 433.5f, 386.5f, 14.5f, 14.5f },  { 7.404f, 7.4f },
                   { 464.288f, 369.342f }, { 30.511f, 30.231f }, 464.268f, 366.313f, 6.594f, 464.279f, 378.016f, 4.565f },
    { "high_cut",  { 981.726f, 619.733f },  60.117f, { 503.0f, 328.5f, 84.0f, 83.5f },   { 516.0f, 385.0f, 14.0f, 14.0f },  { 6.896f, 6.949f },
                   { 545.39f, 368.504f },  { 29.171f, 28.896f }, 545.358f, 365.615f, 6.443f, 545.455f, 376.784f, 4.46f },
    { "duck",      { 1327.807f, 621.616f }, 63.916f, { 681.5f, 326.5f, 89.5f, 89.0f },   { 695.5f, 387.0f, 15.0f, 14.5f },  { 7.467f, 7.359f },
                   { 727.301f, 369.428f }, { 30.984f, 30.677f }, 727.24f, 366.352f, 6.642f,  727.551f, 378.234f, 4.598f },
    { "width",     { 1490.15f, 622.153f },  64.333f, { 766.0f, 326.5f, 90.0f, 89.5f },   { 780.5f, 387.5f, 15.0f, 14.5f },  { 7.467f, 7.307f },
                   { 812.656f, 369.712f }, { 31.192f, 30.875f }, 812.583f, 366.615f, 6.663f, 812.994f, 378.576f, 4.613f },
} };

// The lit wedge reaches this far beyond the face radius so that it covers the whole ring.
inline constexpr float kArcWedgeRadiusFactor = 1.9f;
} // namespace quorvel::gui::console
