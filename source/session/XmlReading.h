#pragma once

#include <juce_core/juce_core.h>

// Reads the XML of state blocks and preset files, keeping from JUCE's parser what it cannot take
// safely: bytes that are not valid UTF-8 taken as UTF-8 (it reads past the end of such text) are
// decoded as Windows-1252 instead, as JUCE reads text files; and text with a processing
// instruction ("<?...?>") anywhere but at the very start is refused (followed by text inside an
// element, it makes the parser loop forever). TESSAL writes only the declaration at the start.
// Text with hundreds of elements is refused too: the parser recurses once per level of nesting.
std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t numBytes);

// The framework's XML-in-binary state block (as copyXmlToBinary writes it), read through parseXmlBytes.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

// A number attribute read as XmlElement::getDoubleAttribute reads it (defaultValue when absent), but
// NaN for a text with an exponent of five or more digits, which overflows JUCE's number reader.
double readNumberAttribute (const juce::XmlElement& xml, juce::StringRef name, double defaultValue = 0.0);

// True for an attribute text that JUCE's integer reader can take: no run of ten or more digits.
bool fitsIntegerReader (const juce::String& text);
