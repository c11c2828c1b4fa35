// libFuzzer entry point. Built twice: TESSAL_FUZZ_PRESET_FILE selects the preset-file target,
// otherwise the state-block target.

#include "FuzzChecks.h"
#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
struct FuzzSession
{
    juce::ScopedJuceInitialiser_GUI juce;
    TemporaryHome home; // keeps the user's real preset folder out of reach
    FuzzChecks checks;
};

FuzzSession* session = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new FuzzSession();
    std::atexit ([] { delete session; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
#if TESSAL_FUZZ_PRESET_FILE
    const auto failure = session->checks.checkPresetFile (data, size);
#else
    const auto failure = session->checks.checkStateBlock (data, size);
#endif
    if (failure.isNotEmpty())
    {
        std::fprintf (stderr, "TESSAL check failed: %s\n", failure.toRawUTF8());
        std::abort();
    }
    return 0;
}
