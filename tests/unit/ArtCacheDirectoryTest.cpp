// The art folder is read once per process, so each case loads its art in a fresh child
// process (quorvel_art_probe) started with QUORVEL_ART_DIR pointing at a folder made here.

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <unistd.h>

#include <optional>
#include <vector>

namespace quorvel::gui
{
namespace
{
// One line of the probe's output. A "null" line, or any line without six fields, leaves valid
// false and the sizes at zero.
struct LoadedArt
{
    bool valid = false;
    int width = 0, height = 0;
    bool argb = false, transparent = false;
    // The pixel at the image's centre, parsed from the probe's AARRGGBB field.
    juce::Colour centre;
};

class ArtFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ctest runs these cases in parallel processes: the folder name must be unique
        // across processes, not only within one.
        const auto prefix = "quorvel-art-" + juce::String ((int) ::getpid()) + "-";
        // getNonexistentChildFile returns a name that does not exist yet, adding a suffix if
        // needed, so a stale folder is never reused.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile (prefix, "", false);
        ASSERT_TRUE (folder.createDirectory());
    }

    // Removes the folder with every file and subfolder a case wrote into it.
    void TearDown() override { folder.deleteRecursively(); }

    // A 9 x 3 opaque green JPEG.
    static juce::MemoryBlock jpegBytes()
    {
        // The RGB format has no alpha channel, so the encoded JPEG is fully opaque.
        juce::Image image (juce::Image::RGB, 9, 3, false);
        image.clear (image.getBounds(), juce::Colour (jpegColour));
        return encode (juce::JPEGImageFormat(), image);
    }

    // A 7 x 5 PNG, magenta on the left, transparent on the right.
    static juce::MemoryBlock pngBytes()
    {
        juce::Image image (juce::Image::ARGB, 7, 5, true);
        // Only columns 0 to 3 are filled, and the rest stays transparent. The probe's centre pixel
        // is (7 / 2, 5 / 2) = (3, 2), which lies in the filled part.
        image.clear ({ 0, 0, 4, 5 }, juce::Colour (pngColour));
        return encode (juce::PNGImageFormat(), image);
    }

    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    static juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (format.writeImageToStream (image, out));
        return out.getMemoryBlock();
    }

    void write (const juce::String& fileName, const juce::MemoryBlock& bytes) const
    {
        // A failed ASSERT here returns only from this helper; the calling test carries on.
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // Runs the probe with the art folder set to `artFolder` and returns one result per name
    // (arguments other than names, such as "--set-art-dir X", are passed through).
    static std::vector<LoadedArt> load (const juce::String& artFolder, const juce::StringArray& arguments)
    {
        // The probe is looked for beside the running test executable.
        const auto probe = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getSiblingFile ("quorvel_art_probe");
        EXPECT_TRUE (probe.existsAsFile()) << probe.getFullPathName();

        // Going through /usr/bin/env sets QUORVEL_ART_DIR for the child alone, leaving this
        // process's environment unchanged.
        juce::StringArray command { "/usr/bin/env", "QUORVEL_ART_DIR=" + artFolder, probe.getFullPathName() };
        command.addArray (arguments);

        juce::ChildProcess child;
        EXPECT_TRUE (child.start (command, juce::ChildProcess::wantStdOut));
        // All output is read before the wait, and the -1 timeout waits as long as the child runs.
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (-1);
        EXPECT_EQ (child.getExitCode(), 0u);

        std::vector<LoadedArt> results;

        // trim drops the final newline, so no empty line turns into an extra invalid result.
        for (const auto& line : juce::StringArray::fromLines (output.trim()))
        {
            const auto fields = juce::StringArray::fromTokens (line, " ", {});
            LoadedArt art;

            // The six fields are name, width, height, argb flag, transparent flag and centre
            // colour. A "null" line has two fields, so it stays invalid.
            if (fields.size() == 6)
            {
                art.valid = true;
                art.width = fields[1].getIntValue();
                art.height = fields[2].getIntValue();
                art.argb = fields[3] == "1";
                art.transparent = fields[4] == "1";
                art.centre = juce::Colour::fromString (fields[5]);
            }

            results.push_back (art);
        }

        return results;
    }

    // Returns an invalid LoadedArt unless the probe printed exactly one line.
    LoadedArt loadOne (const juce::String& name) const
    {
        const auto results = load (folder.getFullPathName(), { name });
        return results.size() == 1 ? results.front() : LoadedArt {};
    }

    // JPEG compression shifts colours slightly, so red, green and blue may differ by up to 12,
    // while alpha must match exactly.
    static void expectColourNear (juce::Colour actual, juce::Colour expected)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 12);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 12);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 12);
        EXPECT_EQ (actual.getAlpha(), expected.getAlpha());
    }

    static constexpr juce::uint32 jpegColour = 0xFF20C040;
    static constexpr juce::uint32 pngColour = 0xFFE020C0;

    juce::File folder;
};

// Which file of the folder, if any, gives the art for a name. The built-in tip_mix is 32 x 32.
TEST_F (ArtFolderTest, TheFileThatDecidesAndWhatItGives)
{
    const auto png = pngBytes();
    const auto jpeg = jpegBytes();
    // The last 16 bytes of the PNG are dropped, so the file ends before its data is complete.
    const juce::MemoryBlock truncatedPng (png.getData(), png.getSize() - 16);
    const juce::MemoryBlock garbagePng ("\x89PNG\r\n\x1a\nnot really", 18);

    struct File
    {
        const char* name;
        const juce::MemoryBlock* bytes;
    };
    struct Row
    {
        const char* what;
        std::vector<File> files;
        int width, height;
        bool transparent;
        std::optional<juce::uint32> colour;
    };
    // Each row lists the files written into the folder and the size, transparency and centre
    // colour expected for tip_mix. Rows with no colour expect the built-in art, whose colour is
    // not checked.
    const Row rows[] = {
        { "a JPEG alone, converted to ARGB", { { "tip_mix.jpg", &jpeg } }, 9, 3, false, jpegColour },
        { "the PNG wins over the JPEG", { { "tip_mix.png", &png }, { "tip_mix.jpg", &jpeg } }, 7, 5, true, pngColour },
        { "a PNG saved as .jpg, decoded by its content", { { "tip_mix.jpg", &png } }, 7, 5, true, pngColour },
        { "a truncated PNG: the built-in art, not the JPEG", { { "tip_mix.png", &truncatedPng }, { "tip_mix.jpg", &jpeg } }, 32, 32, true, std::nullopt },
        { "a garbage PNG: the built-in art, not the JPEG", { { "tip_mix.png", &garbagePng }, { "tip_mix.jpg", &jpeg } }, 32, 32, true, std::nullopt },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts from an empty folder, so files from earlier rows cannot decide the
        // result.
        ASSERT_TRUE (folder.deleteRecursively() && folder.createDirectory());
        for (const auto& file : row.files)
            write (file.name, *file.bytes);

        const auto art = loadOne ("tip_mix");
        ASSERT_TRUE (art.valid);
        EXPECT_EQ (art.width, row.width);
        EXPECT_EQ (art.height, row.height);
        // Every row expects ARGB, including the JPEG row whose source image was RGB.
        EXPECT_TRUE (art.argb);
        EXPECT_EQ (art.transparent, row.transparent);
        if (row.colour)
            expectColourNear (art.centre, juce::Colour (*row.colour));
    }
}

TEST_F (ArtFolderTest, ADirectoryNamedLikeArtIsSkipped)
{
    // Directories named like art files must be passed over rather than read as images.
    ASSERT_TRUE (folder.getChildFile ("background.png").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("tip_mix.png").createDirectory());
    write ("tip_mix.jpg", jpegBytes());

    const auto results = load (folder.getFullPathName(), { "background", "tip_mix" });
    ASSERT_EQ (results.size(), 2u);
    // 1800 x 920 is the built-in background, since the folder offers only a directory for it.
    EXPECT_EQ (results[0].width, 1800); // the built-in background
    EXPECT_EQ (results[0].height, 920);
    // Width 9 is the JPEG's, so skipping the tip_mix.png directory still lets tip_mix.jpg be
    // found.
    EXPECT_EQ (results[1].width, 9); // the next extension is still tried
}

TEST_F (ArtFolderTest, NamesFoundNowhereGiveANullImage)
{
    write ("tip_mix.jpg", jpegBytes());
    // The folder holds only tip_mix.jpg, and tip_nothing has no built-in art either.
    EXPECT_FALSE (loadOne ("tip_nothing").valid);
}

TEST_F (ArtFolderTest, AMissingFolderLeavesTheBuiltInArt)
{
    // The folder path points at a subfolder that was never created.
    const auto results = load (folder.getChildFile ("absent").getFullPathName(), { "tip_mix" });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].width, 32);
}

TEST_F (ArtFolderTest, TheFolderIsReadOncePerProcess)
{
    write ("tip_mix.jpg", jpegBytes());

    const auto other = folder.getChildFile ("other");
    ASSERT_TRUE (other.createDirectory());
    ASSERT_TRUE (other.getChildFile ("tip_size.png").replaceWithData (pngBytes().getData(), pngBytes().getSize()));

    // The first name makes the probe read the art folder. The option and its path print nothing,
    // so three lines come back. Names after the option still come from the first folder, because
    // it is read only once.
    const auto results = load (folder.getFullPathName(),
                               { "tip_nothing", "--set-art-dir", other.getFullPathName(), "tip_mix", "tip_size" });
    ASSERT_EQ (results.size(), 3u);
    EXPECT_EQ (results[1].width, 9);  // still from the first folder
    EXPECT_EQ (results[2].width, 34); // the built-in tip, not the other folder's PNG
}
} // namespace
} // namespace quorvel::gui
