#include "processor/ParameterTreeLoad.h"
#include "processor/QuorvelVerbProcessor.h"
#include "processor/StateReaders.h"
#include "processor/StateText.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace quorvel
{
namespace
{
constexpr std::uint32_t kXmlBlockMagic = 0x21324356; // "VC2!" read little-endian
constexpr int kXmlHeaderSize = 8;

// Well-formed XML never repeats an attribute within one element; the framework's parser
// keeps both, and the value tree would then read one and write the other.
bool repeatsAnAttribute (const juce::XmlElement& element)
{
    std::unordered_set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! names.insert (element.getAttributeName (i)).second)
            return true;

    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute (*child))
            return true;

    return false;
}

// The block test and text of juce::AudioProcessor::getXmlFromBinary, reading no byte
// beyond the block.
std::unique_ptr<juce::XmlElement> parseXmlBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kXmlHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != kXmlBlockMagic)
        return {};

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (textLength <= 0)
        return {};

    const auto available = juce::jmin (sizeInBytes - kXmlHeaderSize, textLength);
    const auto text = utf8TextFromBytes (bytes + kXmlHeaderSize, static_cast<size_t> (available));

    if (text.isEmpty() || ! xmlIsSafeToParse (text))
        return {};

    auto xml = juce::parseXML (text);

    if (xml == nullptr || repeatsAnAttribute (*xml))
        return {};

    return xml;
}
} // namespace

bool loadXmlStateBlock (QuorvelVerbProcessor& processor, const void* data, int sizeInBytes)
{
    const auto xml = parseXmlBlock (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (processor.apvts.state.getType().toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    processor.theme.store (tree.getProperty ("theme", "tessalind").toString() == "dusk" ? 1 : 0);
    // A scale that is no finite number counts as none.
    const auto scale = static_cast<float> (numberFromVar (tree.getProperty ("uiScale", 1.0)));
    processor.uiScale.store (std::isfinite (scale) ? scale : 1.0f);

    const auto preset = tree.hasProperty ("preset") ? leadingInteger (tree.getProperty ("preset").toString()) : 0;
    processor.currentPreset.store (juce::jlimit (0, 7, preset));

    loadParameterTree (processor.apvts, tree);
    return true;
}
} // namespace quorvel
