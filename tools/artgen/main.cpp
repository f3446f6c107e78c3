// Draws every piece of console art at its pixel size, and two previews of the console
// as the widgets will compose it:  artgen <art directory> <preview directory>
#include "ArtCanvas.h"
#include "ArtGenerators.h"

#include "gui/console/ConsoleKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Previews are kept at one pixel per console unit: what the console shows at 100 %.
juce::Image atConsoleSize (const juce::Image& preview)
{
    return preview.rescaled (preview.getWidth() / 2, preview.getHeight() / 2, juce::Graphics::highResamplingQuality);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: artgen <art directory> <preview directory>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    using namespace quorvel::artgen;

    const juce::File artDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File previewDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    artDir.createDirectory();
    previewDir.createDirectory();

    ArtSet art;
    art["background"] = drawConsoleBackground();
    drawKnobArt (art);
    drawDialArt (art);
    drawPowerArt (art);

    bool ok = true;
    for (const auto& [name, image] : art)
    {
        const bool isBackground = name == "background";
        const auto file = artDir.getChildFile (name + (isBackground ? ".jpg" : ".png"));
        ok = (isBackground ? writeJpeg (image, file, 0.86f) : writePng (image, file)) && ok;
        std::cout << file.getFileName() << "  " << image.getWidth() << " x " << image.getHeight()
                  << "  " << file.getSize() << " bytes";
        if (name.startsWith ("arc_") || name == "decay_lit")
            std::cout << "  accent " << quorvel::gui::console::ConsoleKnob::accentOf (image).toDisplayString (false);
        std::cout << "\n";
    }

    // Previews start from the background as it was written, so they show the JPEG as shipped.
    art["background"] = juce::ImageFileFormat::loadFrom (artDir.getChildFile ("background.jpg"));
    ok = writePng (atConsoleSize (drawPreview (art, 1.0f)), previewDir.getChildFile ("preview-full.png")) && ok;
    ok = writePng (atConsoleSize (drawPreview (art, 0.5f)), previewDir.getChildFile ("preview-mid.png")) && ok;

    if (! ok)
        std::cerr << "artgen: could not write every file\n";
    return ok ? 0 : 1;
}
