#include "ClapTestSupport.h"

#include "GuiSession.h"

#include <cstdio>
#include <cstdlib>

using namespace quorvel;

namespace
{
bool haveDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

class ClapEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "DISPLAY is not set; the editor tests run under Xvfb (make test)";
        instance = plugin.makeInstance();
        ASSERT_NE (instance, nullptr);
    }

    test::LoadedPlugin plugin;
    std::unique_ptr<host::PluginInstance> instance;
};
} // namespace

TEST_F (ClapEditor, OpensInAHostWindowPaintsResizesAndCloses)
{
    const auto* gui = instance->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto* p = instance->plugin();
    EXPECT_TRUE (gui->is_api_supported (p, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (p, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (p, CLAP_WINDOW_API_WIN32, false));

    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    EXPECT_EQ (session.width(), 900u);
    EXPECT_EQ (session.height(), 460u);
    EXPECT_FALSE (instance->host().timers().empty()) << "the editor needs a host timer to run JUCE's messages";

    session.run (std::chrono::milliseconds (1500));
    auto pixels = session.capture();
    ASSERT_EQ (pixels.size(), 900u * 460u);
    EXPECT_TRUE (host::isPaintedOver (pixels));

    EXPECT_TRUE (gui->can_resize (p));
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui->get_resize_hints (p, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    EXPECT_EQ (static_cast<uint64_t> (hints.aspect_ratio_width) * 460, static_cast<uint64_t> (hints.aspect_ratio_height) * 900);

    uint32_t w = 0, h = 0;
    ASSERT_TRUE (session.resize (1350, 690, w, h));
    EXPECT_EQ (w, 1350u);
    EXPECT_EQ (h, 690u);
    session.run (std::chrono::milliseconds (800));
    pixels = session.capture();
    ASSERT_EQ (pixels.size(), 1350u * 690u);
    EXPECT_TRUE (host::isPaintedOver (pixels));

    uint32_t size[2] = { 10000, 10000 };
    ASSERT_TRUE (gui->adjust_size (p, &size[0], &size[1]));
    EXPECT_LE (size[0], 1800u);
    EXPECT_LE (size[1], 920u);
    size[0] = size[1] = 100;
    ASSERT_TRUE (gui->adjust_size (p, &size[0], &size[1]));
    EXPECT_GE (size[0], 675u);
    EXPECT_GE (size[1], 345u);

    session.close();
    EXPECT_FALSE (session.isOpen());
    session.run (std::chrono::milliseconds (100));
    EXPECT_TRUE (instance->host().logLines().empty());
}

TEST_F (ClapEditor, OpensAgainAfterClosingAndWithAHostScale)
{
    for (const double scale : { 1.0, 1.5 })
    {
        SCOPED_TRACE (scale);
        host::GuiSession session (*instance);
        std::string error;
        ASSERT_TRUE (session.open (scale, error)) << error;
        EXPECT_GE (session.width(), static_cast<uint32_t> (675 * scale));
        EXPECT_LE (session.width(), static_cast<uint32_t> (1800 * scale));
        session.run (std::chrono::milliseconds (600));
        EXPECT_TRUE (host::isPaintedOver (session.capture()));
        session.close();
    }
}

TEST_F (ClapEditor, QvhostSavesANonBlankScreenshot)
{
    const std::string png = ::testing::TempDir() + "qvhost-editor.png";
    std::remove (png.c_str());
    const std::string command = std::string (QUORVEL_QVHOST_PATH) + " gui " + test::pluginPath()
                                + " --seconds 1 --resize 1125x575 --screenshot " + png;

    FILE* pipe = popen (command.c_str(), "r");
    ASSERT_NE (pipe, nullptr);
    std::string printed;
    char buffer[256];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
        printed += buffer;
    ASSERT_EQ (pclose (pipe), 0) << printed;
    EXPECT_NE (printed.find ("resize to 1125 x 575: accepted, now 1125 x 575"), std::string::npos) << printed;
    EXPECT_NE (printed.find (", painted, saved to"), std::string::npos) << printed;

    FILE* file = std::fopen (png.c_str(), "rb");
    ASSERT_NE (file, nullptr);
    unsigned char header[24] = {};
    ASSERT_EQ (std::fread (header, 1, sizeof (header), file), sizeof (header));
    std::fclose (file);

    EXPECT_EQ (std::string (reinterpret_cast<char*> (header + 1), 3), "PNG");
    const uint32_t width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
    const uint32_t height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
    EXPECT_EQ (width, 1125u);
    EXPECT_EQ (height, 575u);
}
