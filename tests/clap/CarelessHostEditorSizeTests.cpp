// Scales and sizes a host hands the editor: only the scales a display can have, and a size is
// taken exactly as given (its width sets the console's scale) or refused with nothing changed.
#include "GuiTestSupport.h"

#include <cmath>
#include <limits>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
class EditorScaleAndSize : public test::EditorTest
{
protected:
    void SetUp() override
    {
        test::EditorTest::SetUp();
        if (IsSkipped())
            return;
        session = std::make_unique<host::GuiSession> (*instance);
        std::string error;
        ASSERT_TRUE (session->open (1.0, error)) << error;
        gui = session->gui();
        plugin = instance->plugin();
    }

    std::pair<uint32_t, uint32_t> size() const
    {
        uint32_t width = 0, height = 0;
        EXPECT_TRUE (gui->get_size (plugin, &width, &height));
        return { width, height };
    }

    std::unique_ptr<host::GuiSession> session;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_t* plugin = nullptr;
};

struct SizeCase
{
    double hostScale;
    uint32_t width, height;
    bool accepted;
    double scaleAfter; // the console's scale (uiScale) when accepted
};

void PrintTo (const SizeCase& c, std::ostream* os)
{
    *os << "host scale " << c.hostScale << ", " << c.width << " x " << c.height;
}

class EditorHostSize : public EditorScaleAndSize, public ::testing::WithParamInterface<SizeCase>
{
};
} // namespace

TEST_F (EditorScaleAndSize, OnlyTheScalesOfRealDisplaysAreAccepted)
{
    const auto inf = std::numeric_limits<double>::infinity();
    for (const double refused : { inf, -inf, std::nan (""), 0.0, -1.0, 1e-30, 1e-6, 0.49, 4.01, 20.0, 36.5, 1e300 })
    {
        SCOPED_TRACE (refused);
        const auto before = size();
        EXPECT_FALSE (gui->set_scale (plugin, refused));
        EXPECT_EQ (size(), before);
    }

    for (const double accepted : { 0.5, 0.75, 1.25, 2.0, 4.0 })
    {
        SCOPED_TRACE (accepted);
        EXPECT_TRUE (gui->set_scale (plugin, accepted));
        EXPECT_EQ (size(), std::make_pair (static_cast<uint32_t> (std::lround (900 * accepted)),
                                           static_cast<uint32_t> (std::lround (460 * accepted))));
    }
    // The largest paints (the screen is too small to show it whole), and the editor goes on.
    ASSERT_TRUE (gui->set_scale (plugin, 4.0));
    session->hostWindow()->resize (3600, 1840);
    session->run (500ms);
    ASSERT_TRUE (gui->set_scale (plugin, 2.0));
    session->hostWindow()->resize (1800, 920);
    session->run (500ms);
    EXPECT_TRUE (host::isPaintedOver (session->capture()));
}

TEST_P (EditorHostSize, IsTakenExactlyOrRefusedWithNothingChanged)
{
    const auto& c = GetParam();
    ASSERT_TRUE (gui->set_scale (plugin, c.hostScale));
    const auto before = size();
    const auto scaleBefore = test::savedProperty (*instance, "uiScale").value_or (0.0);

    EXPECT_EQ (gui->set_size (plugin, c.width, c.height), c.accepted);
    if (c.accepted)
    {
        EXPECT_EQ (size(), std::make_pair (c.width, c.height));
        EXPECT_NEAR (test::savedProperty (*instance, "uiScale").value_or (0.0), c.scaleAfter, 1e-6);
    }
    else
    {
        EXPECT_EQ (size(), before);
        EXPECT_EQ (test::savedProperty (*instance, "uiScale").value_or (0.0), scaleBefore);
    }

    // The host's own sizes come from adjust_size, which keeps the console's proportions.
    uint32_t adjusted[2] = { 1350, 400 };
    ASSERT_TRUE (gui->adjust_size (plugin, &adjusted[0], &adjusted[1]));
    EXPECT_NEAR (static_cast<double> (adjusted[0]) / adjusted[1], 900.0 / 460.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Table, EditorHostSize, ::testing::Values (
    SizeCase { 1.0, 1350, 400, true, 1.5 },
    SizeCase { 1.0, 1350, 1, true, 1.5 },
    SizeCase { 1.0, 1350, 920, true, 1.5 },
    SizeCase { 1.0, 675, 345, true, 0.75 },
    SizeCase { 1.0, 1800, 920, true, 2.0 },
    SizeCase { 1.0, 0, 0, false, 0.0 },
    SizeCase { 1.0, 674, 345, false, 0.0 },
    SizeCase { 1.0, 1801, 920, false, 0.0 },
    SizeCase { 1.0, 1350, 0, false, 0.0 },
    SizeCase { 1.0, 1350, 921, false, 0.0 },
    SizeCase { 1.0, 4000000000u, 4000000000u, false, 0.0 },
    SizeCase { 3.0, 1000, 1000, false, 0.0 },
    SizeCase { 3.0, 2700, 1380, true, 1.0 },
    SizeCase { 2.0, 3600, 500, true, 2.0 },
    SizeCase { 0.75, 1013, 518, true, 1351.0 / 900.0 }));

// Every size the editor answers, through adjust_size or get_size, it takes back through set_size,
// at every host scale: the smallest, the largest and sizes between.
TEST_F (EditorScaleAndSize, TakesBackEverySizeItAnswers)
{
    const auto takesBack = [this] (uint32_t width, uint32_t height)
    {
        EXPECT_TRUE (gui->set_size (plugin, width, height)) << width << " x " << height;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE (gui->get_size (plugin, &w, &h));
        EXPECT_EQ (std::make_pair (w, h), std::make_pair (width, height));
        EXPECT_TRUE (gui->set_size (plugin, w, h)) << "get_size's " << w << " x " << h;
    };

    for (int step = 0; step <= 350; ++step)
    {
        const double scale = 0.5 + step * 0.01;
        SCOPED_TRACE (scale);
        ASSERT_TRUE (gui->set_scale (plugin, scale));
        const auto opened = size();
        EXPECT_TRUE (gui->set_size (plugin, opened.first, opened.second)) << "get_size's after set_scale";

        for (const uint32_t boxWidth : { 1u, 500u, 901u, 1234u, 2000u, 3333u, 5000u, 0xFFFFFFFFu })
        {
            uint32_t width = boxWidth, height = 0xFFFFFFFFu;
            ASSERT_TRUE (gui->adjust_size (plugin, &width, &height));
            takesBack (width, height);
        }
        uint32_t width = 1, height = 1;
        ASSERT_TRUE (gui->adjust_size (plugin, &width, &height));
        takesBack (width, height);
        if (HasFailure())
            return;
    }
}

// A window taller than the console's proportions shows the console's plain face below it, not
// whatever the screen held there.
TEST_F (EditorScaleAndSize, BelowTheConsoleIsThePlainFace)
{
    ASSERT_TRUE (gui->set_size (plugin, 900, 700));
    session->hostWindow()->resize (900, 700);
    session->run (500ms);
    const auto image = test::capture (*session);
    ASSERT_EQ (image.height, 700u);
    for (const uint32_t y : { 470u, 600u, 699u })
        for (const uint32_t x : { 0u, 450u, 860u }) // the resizer corner is at the bottom right
            EXPECT_EQ (image.at (x, y), 0x141414u) << x << ", " << y;
    EXPECT_NE (image.at (450, 200), 0x141414u) << "the console above";
}
