/*
 * Renders a whole input offline through the plug-in processor. The input and a silent tail are
 * copied into the output buffer, which is then processed in place, block by block, through a
 * reused two-channel scratch buffer. All of this happens between prepareToPlay and
 * releaseResources, so the processor is released before the result is returned.
 */
#include "OfflineRender.h"

#include <cmath>

Audio renderOffline (TessalAudioProcessor& processor,
                     const Audio& input,
                     int blockSize,
                     double tailSeconds,
                     const std::function<void (double)>& progress,
                     const std::function<void()>& inputEnded)
{
    // The tail length rounds up, so 0.1 s at 44100 Hz adds 4410 samples.
    const int length = input.buffer.getNumSamples() + static_cast<int> (std::ceil (tailSeconds * input.rate));
    Audio output;
    output.rate = input.rate;
    output.buffer.setSize (2, length);
    output.buffer.clear();
    output.buffer.copyFrom (0, 0, input.buffer, 0, 0, input.buffer.getNumSamples());
    // Channel 1 of the input is read here, so the input needs two channels.
    output.buffer.copyFrom (1, 0, input.buffer, 1, 0, input.buffer.getNumSamples());

    processor.setPlayConfigDetails (2, 2, input.rate, blockSize);
    processor.prepareToPlay (input.rate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    bool ended = false;
    for (int offset = 0; offset < length; offset += blockSize)
    {
        // The callback fires once, before the first block that starts at or past the input's end.
        // With 1000 input samples and blocks of 512, that is the block at 1024.
        if (inputEnded && !ended && offset >= input.buffer.getNumSamples())
        {
            inputEnded();
            ended = true;
        }
        const int n = std::min (blockSize, length - offset);
        // The last block can be shorter: 1000 samples in blocks of 512 give 512 and then 488.
        // Because the allocation is kept, the processor sees the true sample count without a
        // reallocation.
        block.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, output.buffer, ch, offset, n);
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.buffer.copyFrom (ch, offset, block, ch, 0, n);
        if (progress)
            progress ((double) (offset + n) / length);
    }
    processor.releaseResources();
    return output;
}
