#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's timers and message-thread checks need an initialised message manager whose
// thread is the test thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return RUN_ALL_TESTS();
}
