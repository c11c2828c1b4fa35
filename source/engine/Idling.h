#pragma once

#include <algorithm>

#include "engine/EngineSettings.h"

// When the engine idles through silence (see ReverbEngine): it counts the samples of silent input,
// spaces out the checks of everything the reverb holds, and remembers the settings it began
// idling with.
class Idling
{
public:
    // The checks read every stored sample: at most one each this long.
    static constexpr double checkIntervalSeconds = 0.05;

    void prepare (double sampleRate)
    {
        checkInterval = static_cast<int> (checkIntervalSeconds * sampleRate);
        idle = false;
        silentRun = checkWait = 0;
    }

    void setAllowed (bool isAllowed) noexcept
    {
        allowed = isAllowed;
        idle = idle && isAllowed;
    }
    bool isIdle() const noexcept { return idle; }

    // Before a chunk: whether it may be skipped, the engine idle, the input silent, the settings
    // those it began idling with and nobody watching. Otherwise idling ends.
    bool staysIdle (bool silentInput, const EngineSettings& settings, bool watched) noexcept
    {
        if (idle && silentInput && settings == idleSettings && !watched)
            return true;
        idle = false;
        return false;
    }

    // After a processed chunk: whether to check now if the engine can idle, the input having been
    // silent for silenceNeeded samples and the chunk's output quiet.
    bool checkDue (bool silentInput, int n, int silenceNeeded, bool quietOutput) noexcept
    {
        silentRun = silentInput ? std::min (silentRun + n, 1 << 30) : 0;
        if (!allowed || silentRun < silenceNeeded || !quietOutput)
            return false;
        if (checkWait > 0)
        {
            checkWait -= n;
            return false;
        }
        return true;
    }
    // The check's outcome: idling from now on with these settings, or not until the next check.
    void start (const EngineSettings& settings) noexcept
    {
        idle = true;
        idleSettings = settings;
    }
    void waitForNextCheck() noexcept { checkWait = checkInterval; }

private:
    bool allowed = true, idle = false;
    // Consecutive samples of exactly silent input, and samples until the next check.
    int silentRun = 0, checkWait = 0, checkInterval = 0;
    EngineSettings idleSettings;
};
