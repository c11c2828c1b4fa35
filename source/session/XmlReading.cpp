/*
 * Guards JUCE's XML parser. The bytes are first decoded to text, and the text is refused if a
 * processing instruction appears after its start or if it holds more than 256 elements; only then
 * is it parsed. A state block's 8-byte header is checked and stripped before any of this. Number
 * and integer attribute texts are checked on their own before JUCE reads them.
 */
#include "session/XmlReading.h"

namespace
{
// The parser recurses once per level of nesting. TESSAL's texts hold about twenty elements; one
// with hundreds is refused before it could nest deep enough to exhaust a thread's stack.
constexpr int maxElements = 256;

// Counts each '<' not followed by '/', so the declaration and comments count too. "<a><b/></a>"
// counts 2, and the 257th stops the scan at once.
bool fewElements (const juce::String& text)
{
    int elements = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() == '<' && *p != '/' && ++elements > maxElements)
            return false;
    return true;
}

bool onlyLeadingDeclaration (const juce::String& text)
{
    const auto first = text.indexOf ("<?");
    if (first < 0)
        return true;
    // Only whitespace may come before the first "<?", and no second "<?" may follow it.
    return text.substring (0, first).trim().isEmpty() && text.indexOf (first + 2, "<?") < 0;
}

int longestDigitRun (const juce::String& text)
{
    int longest = 0, run = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        // "12a345" gives 3.
        run = p.isDigit() ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return longest;
}
} // namespace

double readNumberAttribute (const juce::XmlElement& xml, juce::StringRef name, double defaultValue)
{
    if (!xml.hasAttribute (name))
        return defaultValue;
    const auto text = xml.getStringAttribute (name);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c != 'e' && c != 'E')
            continue;
        // Every 'e' or 'E' is checked, even letters inside words. Counting stops at five digits,
        // so "1e400" is read normally while "1e10000" gives NaN.
        auto exponent = p;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        int digits = 0;
        for (; exponent.isDigit() && digits < 5; ++exponent)
            ++digits;
        if (digits == 5)
            return std::numeric_limits<double>::quiet_NaN();
    }
    return text.getDoubleValue();
}

// Runs of at most nine digits are accepted, so any run stays below 2147483647, the ten-digit int
// maximum.
bool fitsIntegerReader (const juce::String& text) { return longestDigitRun (text) < 10; }

std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t numBytes)
{
    // The size must fit the int that createStringFromData takes.
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};
    // Decodes UTF-16 by its byte-order mark, UTF-8 when valid, anything else as Windows-1252:
    // always well-formed text.
    const auto text = juce::String::createStringFromData (data, (int) numBytes);
    if (!onlyLeadingDeclaration (text) || !fewElements (text))
        return {};
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // A valid block is the framework's marker, then a little-endian length, then at least one byte
    // of XML text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    // A stored length above the int range turns negative here and is refused.
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return {};
    // The text is cut to the stored length or to the bytes actually present, whichever is smaller:
    // a 100-byte block claiming 200 passes 92 bytes.
    return parseXmlBytes (bytes + 8, (size_t) std::min (sizeInBytes - 8, length));
}
