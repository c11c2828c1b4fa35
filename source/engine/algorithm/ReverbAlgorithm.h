#pragma once

#include <type_traits>
#include <utility>

#include "engine/algorithm/AlgorithmParams.h"

// What the engine asks of every reverb algorithm (ROOM, PLATE, SPRING), written here once:
//
//   void prepare (double sampleRate);
//       Sizes every buffer for the rate and resets; the only call that allocates.
//   void reset() noexcept;
//       Clears every stored sample and filter state, and restarts what runs on by itself.
//   void setParams (const AlgorithmParams& params, bool instant) noexcept;
//       Glides toward new parameters, or jumps to them when instant.
//   void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
//       One block of (already faded) input to output, before the engine's make-up gain.
//
// and, for idling through silence (see ReverbEngine):
//
//   bool holdsSignalAbove (float level) const noexcept;
//       Whether any stored sample exceeds level.
//   void clearSignal() noexcept;
//       Drops the stored samples, keeping the glides and what runs on in silence (LFOs, noise).
//   bool isSettled() const noexcept;
//       Whether every glide is at rest.
//   void advanceSilently (int n) noexcept;
//       Steps what runs on in silence as n samples of silence would.
//
// isReverbAlgorithm<T> checks the signatures and the noexcept promises while compiling.
namespace ReverbAlgorithmCheck
{
template <typename T>
using Calls = decltype (std::declval<T&>().prepare (44100.0),
                        std::declval<T&>().reset(),
                        std::declval<T&>().setParams (std::declval<const AlgorithmParams&>(), true),
                        std::declval<T&>().process (nullptr, nullptr, nullptr, nullptr, 0),
                        std::declval<const T&>().holdsSignalAbove (0.0f),
                        std::declval<T&>().clearSignal(),
                        std::declval<const T&>().isSettled(),
                        std::declval<T&>().advanceSilently (0));

template <typename T, typename = void>
struct Test : std::false_type
{
};

template <typename T>
struct Test<T, std::void_t<Calls<T>>>
    : std::bool_constant<noexcept (std::declval<T&>().reset())&& noexcept (std::declval<T&>().setParams (
                             std::declval<const AlgorithmParams&>(),
                             true))&& noexcept (std::declval<T&>().process (nullptr, nullptr, nullptr, nullptr, 0))
                         && std::is_same_v<decltype (std::declval<const T&>().holdsSignalAbove (0.0f)), bool>&& noexcept (
                             std::declval<const T&>().holdsSignalAbove (0.0f))&& noexcept (std::declval<T&>().clearSignal())
                         && std::is_same_v<decltype (std::declval<const T&>().isSettled()), bool>&& noexcept (
                             std::declval<const T&>().isSettled())&& noexcept (std::declval<T&>().advanceSilently (0))>
{
};
} // namespace ReverbAlgorithmCheck

template <typename T>
inline constexpr bool isReverbAlgorithm = ReverbAlgorithmCheck::Test<T>::value;
