#include "AllocationCounter.h"
#include "ClapHost.h"
#include "session/ParameterIDs.h"

#include <vector>

// The CLAP's process on the host's audio thread: with host automation arriving mid-block and the
// type changing, it never touches the heap (the counting allocator sees the whole process,
// the plug-in's module included).
TEST_F (ClapFixture, ProcessAllocatesNothing)
{
    constexpr int blocks = 200;
    // Built before counting: a host's event lists are its own.
    std::vector<EventList> automation (blocks);
    for (int i = 0; i < blocks; ++i)
    {
        automation[(size_t) i].add ((uint32_t) (i * 37) % blockSize, idOf (ParameterIDs::decay), 0.5 + 0.05 * (i % 100));
        automation[(size_t) i].add ((uint32_t) (i * 91) % blockSize, idOf (ParameterIDs::mix), 0.01 * (i % 100));
        if (i % 40 == 0)
            automation[(size_t) i].add (blockSize / 2, idOf (ParameterIDs::type), (double) ((i / 40) % 3));
    }
    SentEvents sent;
    juce::AudioBuffer<float> in (2, (int) blockSize), out (2, (int) blockSize);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < (int) blockSize; ++i)
            in.setSample (ch, i, random.nextFloat() - 0.5f);
    clap_audio_buffer_t input{ const_cast<float**> (in.getArrayOfWritePointers()), nullptr, 2, 0, 0 };
    clap_audio_buffer_t output{ const_cast<float**> (out.getArrayOfWritePointers()), nullptr, 2, 0, 0 };

    ASSERT_TRUE (plugin->activate (plugin, rate, 1, blockSize));
    long allocations = -1;
    int continued = 0;
    startAudioThread (
        plugin,
        [&]
        {
            const auto run = [&] (int i)
            {
                const clap_process_t process{ i * (int64_t) blockSize,      blockSize, nullptr, &input, &output, 1, 1,
                                              &automation[(size_t) i].list, &sent.list };
                continued += plugin->process (plugin, &process) == CLAP_PROCESS_CONTINUE ? 1 : 0;
            };
            for (int i = 0; i < 20; ++i) // the first blocks may set up what is used once
                run (i);
            const AllocationCounter::Scope scope;
            for (int i = 0; i < blocks; ++i)
                run (i);
            allocations = scope.allocations();
        })
        .join();
    plugin->deactivate (plugin);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (continued, blocks + 20);
    EXPECT_GT (out.getMagnitude (0, (int) blockSize), 0.0f);
}
