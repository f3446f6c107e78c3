// Points the art folder at test art before anything loads art, then runs the tests on a
// message thread of their own.
#include "WidgetArt.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

namespace quorvel::testing::widgetart
{
namespace
{
// An ARGB image filled with one colour. Filling with transparentBlack gives art that has no opaque
// pixel.
juce::Image solid (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// White everywhere except the pixels at even x and even y. These alternate between kPatternA and
// kPatternB like a checkerboard: (0,0) is A, (2,0) is B and (2,2) is A.
juce::Image samplingPattern (int width, int height)
{
    juce::Image image = solid (width, height, juce::Colours::white);
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            image.setPixelAt (x, y, ((x / 2 + y / 2) % 2 == 0) ? kPatternA : kPatternB);
    return image;
}

bool writePng (const juce::File& file, const juce::Image& image)
{
    // A FileOutputStream opened on an existing file writes at its end, so the old file is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

class TestArtFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The name carries the process id and is not yet on disk, so test runs side by side never
        // share an art folder.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("quorvel-widget-art-" + juce::String ((int) ::getpid()) + "-", "", false);
        // A failed assertion returns before setenv, so QUORVEL_ART_DIR only ever names a folder
        // that holds all of the test art.
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (writeTestArt (folder));
        ::setenv ("QUORVEL_ART_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    // Removes the folder and every file in it after the last test.
    void TearDown() override { folder.deleteRecursively(); }

private:
    juce::File folder;
};
} // namespace

// The && chain stops at the first file that fails and reports false.
bool writeTestArt (const juce::File& folder)
{
    // The sizes are those of the art they replace (twice the console size).
    return writePng (folder.getChildFile ("probe_arc.png"), solid (203, 197, kProbeArcColour))
        && writePng (folder.getChildFile ("probe_tip.png"), solid (32, 32, kProbeTipColour))
        && writePng (folder.getChildFile ("probe_dial_arc.png"), solid (526, 514, kProbeArcColour))
        && writePng (folder.getChildFile ("probe_dial_tip.png"), solid (50, 50, kProbeTipColour))
        && writePng (folder.getChildFile ("arc_mix.png"), solid (203, 197, juce::Colours::transparentBlack))
        && writePng (folder.getChildFile ("arc_predelay.png"), samplingPattern (207, 200))
        && writePng (folder.getChildFile ("decay_track.png"), solid (526, 514, juce::Colours::transparentBlack))
        && writePng (folder.getChildFile ("decay_ball.png"), solid (60, 60, kBallColour));
}
} // namespace quorvel::testing::widgetart

// The art environment is registered after InitGoogleTest. RUN_ALL_TESTS sets it up before the
// first test, so the folder exists and is named before any test loads art.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new quorvel::testing::widgetart::TestArtFolder());
    // JUCE is initialised and this thread becomes the message thread, so the tests can create
    // components and images here.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return RUN_ALL_TESTS();
}
