// The knob interaction as the host sees it: real mouse and wheel events on the console's
// knobs and on the decay dial, checked against the gestures and values the processor
// reports to its host and against the parameter values.

#include "WidgetTestSupport.h"

#include "gui/console/ConsoleGeometry.h"

namespace quorvel::testing
{
namespace
{
using gui::console::kKnobSpecs;

// A control of a freshly opened console, with the host's view of its parameter.
class KnobUnderTest
{
public:
    // Opens the editor first, because both branches take their control from the console it builds.
    // The id "decay" selects the dial and its own hit centre; every other id is looked up with
    // findKnob and anchored at that knob spec's hit centre, so all driven mouse events land on the
    // control's hit point.
    explicit KnobUnderTest (const char* parameterId) : id (parameterId)
    {
        fixture.openEditor();
        if (juce::String (id) == "decay")
        {
            control = &fixture.console().decayDial;
            anchor = gui::console::kDialHitCentre.toPoint();
        }
        else
        {
            auto* knob = fixture.console().findKnob (id);
            control = knob;
            anchor = knob->spec->hitCentre.toPoint();
        }
    }

    // Sets the value before the host starts listening.
    void startAt (float normalised)
    {
        fixture.setNormalised (id, normalised);
        // Listening starts only after the start value is set, so that setup change never appears
        // in the recorded host events and each expected string begins with the test's own gesture.
        listen();
    }

    // Makes a new log, so everything recorded before this call is dropped.
    void listen() { log = std::make_unique<HostEventLog> (*fixture.processor); }

    // Only events for this control's parameter index are described, in the form the cases expect,
    // such as "begin 0.5000 1.0000 end".
    std::string hostEvents() const { return describeHostEvents (*log, parameter().getParameterIndex()); }
    // The const_cast lets the const accessors below reach the fixture's non-const parameter
    // lookup.
    juce::RangedAudioParameter& parameter() const { return const_cast<EditorFixture&> (fixture).parameter (id); }
    float value() const { return parameter().getValue(); }
    KnobDriver driver() { return { *control, anchor }; }

    const char* id;
    EditorFixture fixture;
    gui::ParamKnob* control = nullptr;
    juce::Point<float> anchor;
    std::unique_ptr<HostEventLog> log;
};

// mix is linear; predelay and the dial's decay are skewed.
const char* const kDrivenControls[] { "mix", "predelay", "decay" };

// The dial and every knob.
std::vector<const char*> allControls()
{
    // The dial comes first, then each knob id in kKnobSpecs order.
    std::vector<const char*> ids { "decay" };
    for (const auto& spec : kKnobSpecs)
        ids.push_back (spec.id);
    return ids;
}

// One drag step: the vertical offset from the press point plus the modifiers held during it.
struct Move
{
    float dy;   // from the press position, console units, down is positive
    juce::ModifierKeys mods;
};

// hostSees is the expected description of the host events, where an empty string means no gesture
// at all. end is the normalised value after the release.
struct DragCase
{
    const char* name;
    float start;
    juce::ModifierKeys press;
    std::vector<Move> moves;
    const char* hostSees;
    float end;
};

const DragCase kDragCases[] {
    { "300 units up cover the range, further movement sends nothing", 0.0f, leftButton,
      { { -150, leftButton }, { -300, leftButton }, { -420, leftButton }, { -300, leftButton } },
      "begin 0.5000 1.0000 end", 1.0f },
    { "downwards stops at 0", 0.5f, leftButton,
      { { 200, leftButton }, { 300, leftButton } }, "begin 0.0000 end", 0.0f },
    { "shift from the press: 300 units move by 0.1", 0.0f, leftButtonShift,
      { { -150, leftButtonShift }, { -300, leftButtonShift } }, "begin 0.0500 0.1000 end", 0.1f },
    { "shift pressed mid-drag: no jump, then a tenth of the rate", 0.2f, leftButton,
      { { -60, leftButton }, { -60, leftButtonShift }, { -360, leftButtonShift } },
      "begin 0.4000 0.5000 end", 0.5f },
    { "shift released mid-drag: no jump, then the full rate", 0.5f, leftButtonShift,
      { { -150, leftButtonShift }, { -150, leftButton }, { -180, leftButton } },
      "begin 0.5500 0.6500 end", 0.65f },
    { "a drag that ends where it began sends only begin and end", 0.4f, leftButton,
      { { 0, leftButton } }, "begin end", 0.4f },
    { "there and back sends both values", 0.4f, leftButton,
      { { -30, leftButton }, { 0, leftButton } }, "begin 0.5000 0.4000 end", 0.4f },
    { "the right button opens no drag", 0.4f, rightButton,
      { { -150, rightButton }, { -300, leftButton } }, "", 0.4f },
    { "a drag without a press does nothing", 0.4f, noButtons,
      { { -150, leftButton } }, "", 0.4f },
};

TEST (ParamKnobDrag, SendsOneGestureWithTheDraggedValues)
{
    for (const auto* id : kDrivenControls)
    {
        for (const auto& c : kDragCases)
        {
            SCOPED_TRACE (juce::String (id) + ": " + c.name);
            // A fresh control and fixture for every case, so no drag state or logged event carries
            // over.
            KnobUnderTest knob (id);
            knob.startAt (c.start);
            auto mouse = knob.driver();

            // A noButtons case skips the press, so its drags arrive without any press before them.
            if (c.press != noButtons)
                mouse.press (c.press);
            for (const auto& move : c.moves)
                mouse.drag (move.dy, move.mods);
            // Releasing at the last move's offset means the release itself adds no movement.
            mouse.release (c.moves.back().dy);

            EXPECT_EQ (knob.hostEvents(), c.hostSees);
            EXPECT_NEAR (knob.value(), c.end, 1.0e-5f);
            EXPECT_FALSE (knob.control->isDragging());
        }
    }
}

TEST (ParamKnobDrag, MovingSidewaysSendsNoRoundingDifferences)
{
    // Every height of a full-range drag, each followed by a sideways move at that height.
    // The second event computes the value the first one sent; where a skewed range does not
    // convert there and back exactly, the difference is rounding and no news to the host.
    for (const auto* id : allControls())
    {
        SCOPED_TRACE (id);
        KnobUnderTest knob (id);
        knob.startAt (0.0f);
        auto mouse = knob.driver();
        mouse.press (leftButton);

        // Each unit of height is one step of 1/300 of the normalised range, so the loop visits
        // every step up to the top.
        for (int dy = -1; dy >= -300; --dy)
        {
            mouse.drag ((float) dy, leftButton);
            const auto sentBefore = knob.log->events.size();
            const float current = knob.value();
            // Same height, shifted 7 units sideways. Any event this sends is checked below against
            // the value the previous step left.
            mouse.drag ((float) dy, leftButton, 7.0f);

            for (auto i = sentBefore; i < knob.log->events.size(); ++i)
                EXPECT_FALSE (juce::approximatelyEqual (knob.log->events[i].value, current))
                    << "at " << dy << ": " << knob.log->events[i].value << " again";
        }
        mouse.release (-300);
        // At -300 the full range is covered, so the value ends at the top.
        EXPECT_FLOAT_EQ (knob.value(), 1.0f);
    }
}

// The right-button mouseUp ends the left-button drag. The later release and drag then send
// nothing, so only 0.5 + 30/300 = 0.6 is logged.
TEST (ParamKnobDrag, AReleaseOfAnyButtonEndsTheDragAndASecondReleaseNothing)
{
    KnobUnderTest knob ("mix");
    knob.startAt (0.5f);
    auto mouse = knob.driver();

    mouse.press (leftButton);
    mouse.drag (-30, leftButton);
    knob.control->mouseUp (mouseEventAt (*knob.control, knob.anchor, rightButton));
    mouse.release();
    mouse.drag (-60, leftButton);

    EXPECT_EQ (knob.hostEvents(), "begin 0.6000 end");
}

TEST (ParamKnobDrag, ClosingTheEditorMidDragSendsNoGestureEnd)
{
    KnobUnderTest knob ("mix");
    knob.startAt (0.2f);
    auto mouse = knob.driver();
    mouse.press (leftButton);
    mouse.drag (-30, leftButton);

    // Closing the editor mid-drag leaves the host gesture open: the log stops after 0.2 + 30/300 =
    // 0.3 with no end.
    knob.fixture.closeEditor();

    EXPECT_EQ (knob.hostEvents(), "begin 0.3000");
}

TEST (ParamKnobDoubleClick, SetsTheDefaultAsOneCompleteGesture)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys button;
    };

    for (const auto* id : kDrivenControls)
    {
        for (const Case c : { Case { "left", leftButton }, Case { "right", rightButton } })
        {
            SCOPED_TRACE (juce::String (id) + ", " + c.name + " button");
            KnobUnderTest knob (id);
            const float defaultValue = knob.parameter().getDefaultValue();
            // The start is taken on the far side of the default, so the double click always
            // changes the value.
            knob.startAt (defaultValue > 0.5f ? 0.1f : 0.9f);

            knob.driver().doubleClick (c.button);

            // Four decimals match the way the log describes values.
            EXPECT_EQ (knob.hostEvents(), "begin " + juce::String (defaultValue, 4).toStdString() + " end");
            EXPECT_NEAR (knob.value(), defaultValue, 1.0e-6f);
        }
    }
}

TEST (ParamKnobDoubleClick, SendsNothingWhenTheValueIsAlreadyTheDefault)
{
    // Every knob and the dial, at the default a new processor starts with and at the
    // default as a previous double click left it.
    for (const auto* id : allControls())
    {
        SCOPED_TRACE (id);
        KnobUnderTest knob (id);
        // Listening without startAt keeps the value the processor starts with.
        knob.listen();
        knob.driver().doubleClick();
        EXPECT_EQ (knob.hostEvents(), "");

        knob.startAt (0.5f);
        knob.driver().doubleClick();
        // Clears the gesture of the first double click, which moved 0.5 to the default, so only
        // the second double click is checked.
        knob.log->events.clear();
        knob.driver().doubleClick();
        EXPECT_EQ (knob.hostEvents(), "");
    }
}

// From 0.2, a drag of -30 gives 0.3 and the double click sets the default within the same gesture.
// The next drag to -60 still counts from the original press and value, which gives 0.2 + 60/300 =
// 0.4.
TEST (ParamKnobDoubleClick, InsideADragJoinsTheDragsGestureAndKeepsItsAnchor)
{
    for (const auto* id : kDrivenControls)
    {
        SCOPED_TRACE (id);
        KnobUnderTest knob (id);
        knob.startAt (0.2f);
        const auto defaultText = juce::String (knob.parameter().getDefaultValue(), 4).toStdString();
        auto mouse = knob.driver();

        mouse.press (leftButton);
        mouse.drag (-30, leftButton);
        mouse.doubleClick();
        EXPECT_TRUE (knob.control->isDragging());
        mouse.drag (-60, leftButton);
        mouse.release (-60);

        EXPECT_EQ (knob.hostEvents(), "begin 0.3000 " + defaultText + " 0.4000 end");
    }
}

struct WheelCase
{
    const char* name;
    float start;
    juce::MouseWheelDetails details;
    juce::ModifierKeys mods;
    float end;   // equal to start: nothing may be sent
};

juce::MouseWheelDetails inertial (juce::MouseWheelDetails details)
{
    details.isInertial = true;
    return details;
}

// The table below shows what these deltas do. One notch, or one smooth unit, moves by 0.02. With
// shift the move is a tenth of that, kFineStep = 0.002. A positive horizontal delta lowers the
// value, reversed deltas flip the direction, the larger axis wins, and a tie takes the vertical
// delta.
constexpr float kNotch = 120.0f / 256.0f;        // one stepped notch
constexpr float kSmoothUnit = 20.0f / 512.0f;    // one smooth step
constexpr float kFineStep = 0.02f / 10.0f;

const WheelCase kWheelCases[] {
    { "one notch up", 0.3f, wheel (0, kNotch), noButtons, 0.32f },
    { "one notch down", 0.3f, wheel (0, -kNotch), noButtons, 0.28f },
    { "one notch with shift", 0.3f, wheel (0, kNotch), juce::ModifierKeys::shiftModifier, 0.3f + kFineStep },
    { "two notches", 0.3f, wheel (0, 2 * kNotch), noButtons, 0.34f },
    { "horizontal notch lowers", 0.3f, wheel (kNotch, 0), noButtons, 0.28f },
    { "horizontal wins when larger", 0.3f, wheel (kNotch, 0.1f), noButtons, 0.28f },
    { "a tie takes the vertical delta", 0.3f, wheel (kNotch, kNotch), noButtons, 0.32f },
    { "reversed vertical", 0.3f, wheel (0, kNotch, true), noButtons, 0.28f },
    { "reversed horizontal", 0.3f, wheel (kNotch, 0, true), noButtons, 0.32f },
    { "smooth unit", 0.3f, wheel (0, kSmoothUnit, false, true), noButtons, 0.32f },
    { "smooth with shift", 0.3f, wheel (0, kSmoothUnit, false, true), juce::ModifierKeys::shiftModifier, 0.3f + kFineStep },
    { "inertial moves like any other", 0.3f, inertial (wheel (0, kNotch)), noButtons, 0.32f },
    { "no delta", 0.3f, wheel (0, 0), noButtons, 0.3f },
    { "up from near the top stops at 1", 0.99f, wheel (0, kNotch), noButtons, 1.0f },
    { "up at 1", 1.0f, wheel (0, kNotch), noButtons, 1.0f },
    { "down at 0", 0.0f, wheel (0, -kNotch), noButtons, 0.0f },
};

TEST (ParamKnobWheel, EachEffectiveTurnIsOneCompleteGesture)
{
    for (const auto* id : kDrivenControls)
    {
        for (const auto& c : kWheelCases)
        {
            SCOPED_TRACE (juce::String (id) + ": " + c.name);
            KnobUnderTest knob (id);
            knob.startAt (c.start);

            knob.driver().turnWheel (c.details, c.mods);

            // The expected text is built from the resulting value, and a case whose end equals its
            // start must send nothing.
            EXPECT_NEAR (knob.value(), c.end, 2.0e-6f);
            if (c.end == c.start)
                EXPECT_EQ (knob.hostEvents(), "");
            else
                EXPECT_EQ (knob.hostEvents(), "begin " + juce::String (knob.value(), 4).toStdString() + " end");
        }
    }
}

TEST (ParamKnobWheel, ATurnDuringADragJoinsItsGesture)
{
    for (const auto* id : kDrivenControls)
    {
        SCOPED_TRACE (id);
        KnobUnderTest knob (id);
        knob.startAt (0.2f);
        auto mouse = knob.driver();

        mouse.press (leftButton);
        mouse.drag (-30, leftButton);
        mouse.turnWheel (wheel (0, kNotch), leftButton);
        mouse.drag (-60, leftButton);
        mouse.release (-60);

        // The wheel notch adds 0.02 to 0.3 inside the drag's gesture. The next drag to -60 still
        // measures from the press, giving 0.4 rather than 0.42.
        EXPECT_EQ (knob.hostEvents(), "begin 0.3000 0.3200 0.4000 end");
    }
}

// Each change below, including one made through setValueNotifyingHost from outside the control,
// must cause exactly one repaint.
TEST (ParamKnobRepaint, EveryChangeOfTheParameterAndOfTheMouseRepaintsTheControl)
{
    KnobUnderTest knob ("mix");
    knob.startAt (0.5f);
    auto& repaints = RepaintCounter::attachTo (*knob.control);
    auto mouse = knob.driver();

    knob.parameter().setValueNotifyingHost (0.25f);
    EXPECT_EQ (repaints.take(), 1) << "a change from elsewhere";

    knob.control->mouseEnter (mouseEventAt (*knob.control, knob.anchor, noButtons));
    EXPECT_EQ (repaints.take(), 1) << "enter";
    mouse.press (leftButton);
    EXPECT_EQ (repaints.take(), 1) << "press";
    mouse.drag (-30, leftButton);
    EXPECT_EQ (repaints.take(), 1) << "the dragged value";
    mouse.release (-30);
    EXPECT_EQ (repaints.take(), 1) << "release";
    knob.control->mouseExit (mouseEventAt (*knob.control, knob.anchor, noButtons));
    EXPECT_EQ (repaints.take(), 1) << "exit";
}
} // namespace
} // namespace quorvel::testing
