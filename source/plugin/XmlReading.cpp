/*
 * Turns a host's state block into an XML element. The text is refused when it holds a "<?"
 * anywhere but one leading declaration, which may follow only whitespace or a byte-order mark.
 */
#include "plugin/XmlReading.h"

namespace
{
bool onlyLeadingDeclaration (const juce::String& text)
{
    const auto first = text.indexOf ("<?");
    if (first < 0)
        return true;
    const auto before = text.substring (0, first).trimStart();
    const bool atStart = before.isEmpty() || before == juce::String::charToString (0xfeff);
    return atStart && text.indexOf (first + 2, "<?") < 0;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text)
{
    if (! onlyLeadingDeclaration (text))
        return {};
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // The block must start with this number and a length, then text; a stated length longer than
    // the block is cut to the bytes present.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return {};
    return parseXmlText (juce::String::fromUTF8 (bytes + 8, std::min (sizeInBytes - 8, length)));
}
