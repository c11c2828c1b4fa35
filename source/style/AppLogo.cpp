#include "style/AppLogo.h"

#include <BinaryData.h>

namespace
{
class LogoImages : public juce::DeletedAtShutdown
{
public:
    ~LogoImages() override { clearSingletonInstance(); }

    // Also entered in JUCE's image cache, keyed by the embedded data.
    juce::Image logo = juce::ImageCache::getFromMemory (BinaryData::cva_logo_png, BinaryData::cva_logo_pngSize);

    JUCE_DECLARE_SINGLETON (LogoImages, false)
};

JUCE_IMPLEMENT_SINGLETON (LogoImages)
} // namespace

namespace AppLogo
{
juce::Image image() { return LogoImages::getInstance()->logo; }
} // namespace AppLogo
