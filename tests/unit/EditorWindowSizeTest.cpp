// The editor's size: opened from the saved scale, rescaled by the width alone, and held to
// the constrainer's limits and aspect ratio.
#include "ConsoleWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace quorvel::testing;

TEST (EditorWindowSize, OpensAtTheSavedScaleLimitedToThreeQuartersAndTwo)
{
    struct Row
    {
        float saved;
        int width, height;
        float scaleAfter;
    };
    const Row rows[] = {
        { 1.0f, 900, 460, 1.0f },
        { 0.5f, 675, 345, 0.75f },
        { 2.5f, 1800, 920, 2.0f },
        { 1.1f, 990, 506, 1.1f },
        { 0.75f, 675, 345, 0.75f },
        { 2.0f, 1800, 920, 2.0f },
        { std::numeric_limits<float>::infinity(), 1800, 920, 2.0f },
        { -std::numeric_limits<float>::infinity(), 675, 345, 0.75f },
        { 0.0f, 675, 345, 0.75f },
        // Not a number gives no usable size: such an editor opens at the scale a new
        // processor starts with.
        { std::numeric_limits<float>::quiet_NaN(), 900, 460, 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("saved uiScale " + std::to_string (row.saved));
        EditorFixture fixture;
        fixture.processor->uiScale = row.saved;
        auto& editor = fixture.openEditor();

        EXPECT_EQ (editor.getWidth(), row.width);
        EXPECT_EQ (editor.getHeight(), row.height);
        EXPECT_FLOAT_EQ (fixture.processor->uiScale.load(), row.scaleAfter);
        EXPECT_FLOAT_EQ (fixture.console().getTransform().mat00, row.scaleAfter);
        EXPECT_FLOAT_EQ (fixture.console().getTransform().mat11, row.scaleAfter);
        EXPECT_EQ (fixture.console().getBounds(), juce::Rectangle<int> (0, 0, 900, 460));
    }
}

// Only the width counts: whatever height the host gives, the console is scaled by width / 900
// and that scale is saved.
TEST (EditorWindowSize, AResizeScalesTheConsoleByTheWidthAlone)
{
    EditorFixture fixture;
    auto& editor = fixture.openEditor();

    for (const int height : { 690, 460, 300, 1000 })
    {
        SCOPED_TRACE (height);
        editor.setSize (1350, height);
        const auto transform = fixture.console().getTransform();
        EXPECT_FLOAT_EQ (transform.mat00, 1.5f);
        EXPECT_FLOAT_EQ (transform.mat11, 1.5f);
        EXPECT_FLOAT_EQ (transform.mat01, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat02, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat10, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat12, 0.0f);
        EXPECT_EQ (fixture.console().getBounds(), juce::Rectangle<int> (0, 0, 900, 460));
        EXPECT_FLOAT_EQ (fixture.processor->uiScale.load(), 1.5f);
        editor.setSize (900, 460);
    }

    // The resize itself limits nothing: the next editor does.
    editor.setSize (2700, 1380);
    EXPECT_FLOAT_EQ (fixture.processor->uiScale.load(), 3.0f);
    fixture.closeEditor();
    EXPECT_EQ (fixture.openEditor().getWidth(), 1800);
}

TEST (EditorWindowSize, TheConstrainerKeepsTheLimitsAndTheAspectRatio)
{
    EditorFixture fixture;
    auto& editor = fixture.openEditor();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_EQ (constrainer->getMinimumWidth(), 675);
    EXPECT_EQ (constrainer->getMinimumHeight(), 345);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ (constrainer->getMaximumHeight(), 920);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 900.0 / 460.0);
    EXPECT_TRUE (editor.isResizable());

    // What the resizer corner and a host going through the constrainer end up with.
    struct Row
    {
        juce::Rectangle<int> asked;
        int width, height;
    };
    const Row rows[] = {
        { { 0, 0, 1350, 690 }, 1350, 690 },
        { { 0, 0, 4000, 2000 }, 1800, 920 },
        { { 0, 0, 100, 50 }, 675, 345 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.asked.toString());
        auto bounds = row.asked;
        constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, false, true);
        EXPECT_EQ (bounds.getWidth(), row.width);
        EXPECT_EQ (bounds.getHeight(), row.height);
    }

    // The framework's resizer corner is the only child besides the console.
    EXPECT_EQ (editor.getNumChildComponents(), 2);
    EXPECT_EQ (editor.getChildComponent (0), &fixture.console());
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (editor.getChildComponent (1)), nullptr);
}

// Records the areas of a component that were marked for repainting.
struct InvalidatedAreas : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { all = true; return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
    void releaseResources() override {}

    bool all = false;
    juce::RectangleList<int> areas;
};

// A window resized larger is repainted whole at once, not only its old area.
TEST (EditorWindowSize, AResizedWindowIsRepaintedWhole)
{
    REQUIRE_DISPLAY();

    EditorFixture fixture;
    auto& editor = fixture.openEditor();
    editor.addToDesktop (0);
    editor.setVisible (true);
    runMessagesFor (50);

    auto* recorder = new InvalidatedAreas();
    editor.setCachedComponentImage (recorder);
    recorder->all = false;
    recorder->areas.clear();

    editor.setSize (1350, 690);
    EXPECT_EQ (editor.getPeer()->getBounds().getWidth(), 1350);
    EXPECT_TRUE (recorder->all || recorder->areas.containsRectangle ({ 0, 0, 1350, 690 }))
        << recorder->areas.getBounds().toString();
    EXPECT_FLOAT_EQ (fixture.processor->uiScale.load(), 1.5f);
    editor.setCachedComponentImage (nullptr);
}
} // namespace
