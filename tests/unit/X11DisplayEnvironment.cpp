// Before any test runs, the X display (when there is one) is made usable by JUCE the way
// the plug-in does it: a bare Xvfb lacks atoms that JUCE's windows need, and JUCE opens its
// connection the first time anything asks the desktop, often long before a window opens.
#include "clap/embedding/X11Display.h"

#include <gtest/gtest.h>

namespace
{
struct X11DisplayEnvironment : ::testing::Environment
{
    void SetUp() override { quorvel::clap::prepareX11Display(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new X11DisplayEnvironment());
} // namespace
