#include "style/AppFonts.h"

#include <BinaryData.h>

namespace
{
// The embedded typefaces, parsed once per process on first use and released at shutdown.
class EmbeddedTypefaces : public juce::DeletedAtShutdown
{
public:
    EmbeddedTypefaces()
        : condensed (load (BinaryData::RobotoCondensedRegular_ttf, BinaryData::RobotoCondensedRegular_ttfSize))
        , condensedBold (load (BinaryData::RobotoCondensedBold_ttf, BinaryData::RobotoCondensedBold_ttfSize))
        , marker (load (BinaryData::PermanentMarkerRegular_ttf, BinaryData::PermanentMarkerRegular_ttfSize))
        , stencil (load (BinaryData::BlackOpsOneRegular_ttf, BinaryData::BlackOpsOneRegular_ttfSize))
        , mono (load (BinaryData::RubikMonoOneRegular_ttf, BinaryData::RubikMonoOneRegular_ttfSize))
    {
    }

    ~EmbeddedTypefaces() override { clearSingletonInstance(); }

    // Roboto Condensed's bold face is embedded as a typeface of its own: an embedded font is not
    // registered with the system, so asking for "bold" by family name would fall back to another font.
    juce::Typeface::Ptr condensed, condensedBold, marker, stencil, mono;

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)

private:
    static juce::Typeface::Ptr load (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    }
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)

juce::Font fontFor (juce::Typeface::Ptr EmbeddedTypefaces::*face, float height)
{
    const auto& typeface = EmbeddedTypefaces::getInstance()->*face;
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (typeface).withHeight (height));
#else
    return juce::Font (typeface).withHeight (height);
#endif
}
} // namespace

namespace AppFonts
{
juce::Font ui (float height) { return fontFor (&EmbeddedTypefaces::condensed, height); }
juce::Font heading (float height) { return fontFor (&EmbeddedTypefaces::condensedBold, height); }
juce::Font numeric (float height) { return heading (height); }
juce::Font brand (float height) { return fontFor (&EmbeddedTypefaces::marker, height); }
juce::Font industrial (float height) { return fontFor (&EmbeddedTypefaces::stencil, height); }
juce::Font mono (float height) { return fontFor (&EmbeddedTypefaces::mono, height); }
} // namespace AppFonts
