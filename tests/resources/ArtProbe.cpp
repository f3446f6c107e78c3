// Loads each art name given on the command line and prints one line per name:
//   "<name> null"  or  "<name> <width> <height> <argb 0|1> <transparent 0|1> <centre AARRGGBB>"
// "--set-art-dir DIR" changes QUORVEL_ART_DIR in this process before the following names.

#include "gui/ArtCache.h"

#include <cstdio>
#include <cstdlib>

namespace
{
bool hasTransparentPixel (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() < 255)
                return true;

    return false;
}

juce::String describe (const juce::Image& image)
{
    if (! image.isValid())
        return "null";

    return juce::String (image.getWidth()) + " " + juce::String (image.getHeight()) + " "
         + (image.getFormat() == juce::Image::ARGB ? "1" : "0") + " "
         + (hasTransparentPixel (image) ? "1" : "0") + " "
         + image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).toDisplayString (true);
}
} // namespace

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--set-art-dir" && i + 1 < argc)
        {
            ::setenv ("QUORVEL_ART_DIR", argv[++i], 1);
            continue;
        }

        std::printf ("%s %s\n", argument.toRawUTF8(), describe (quorvel::gui::loadArt (argument)).toRawUTF8());
    }

    return 0;
}
