#pragma once

#include <functional>

#include "AudioFile.h"
#include "plugin/PluginProcessor.h"

// Runs audio through a processor as a host does: prepared for the audio's rate, fed block by
// block, with tailSeconds of silence rendered after the input. progress (when given) hears the
// share done after every block; inputEnded (when given) is called once, before the first block
// that starts where the input has ended.
Audio renderOffline (TessalAudioProcessor& processor,
                     const Audio& input,
                     int blockSize,
                     double tailSeconds,
                     const std::function<void (double)>& progress = nullptr,
                     const std::function<void()>& inputEnded = nullptr);
