// Renders the editor offscreen at one scale and writes it as a PNG:
//   quorvel_console_probe OUT.png SCALE [--missing-background]
// --missing-background starts from an art cache that already found no background art, as
// when neither the art folder nor the built-in art gives one.
#include "gui/ArtCache.h"
#include "gui/QuorvelVerbEditor.h"
#include "processor/QuorvelVerbProcessor.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: quorvel_console_probe OUT.png SCALE [--missing-background]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (argc > 3 && juce::String (argv[3]) == "--missing-background")
        quorvel::gui::getArtCache().byName["background"] = juce::Image();

    quorvel::QuorvelVerbProcessor processor;
    juce::Image image;
    {
        quorvel::QuorvelVerbEditor editor (processor);
        image = editor.createComponentSnapshot (editor.getLocalBounds(), true, juce::String (argv[2]).getFloatValue());
        processor.editorBeingDeleted (&editor);
    }

    juce::File out (argv[1]);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream) ? 0 : 1;
}
