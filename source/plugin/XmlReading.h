#pragma once

#include <juce_core/juce_core.h>

// Reads the XML of state blocks and preset files, refusing what JUCE's parser cannot take:
// a processing instruction ("<?...?>") followed by text inside an element makes it loop forever.
// TESSAL writes only the declaration at the very start, so any other "<?" marks a damaged text.
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text);

// The framework's XML-in-binary state block (as copyXmlToBinary writes it), read through parseXmlText.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
