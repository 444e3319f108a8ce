// The sounds of the pack: ten designed effects and fifteen generated background tracks, as mono
// 44.1 kHz samples ready for encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "media/synth.h"

namespace corvana::pack::media {

constexpr int kMusicTracks = 15;

/// File names of the effects ("click.mp3", ...).
const std::vector<std::string>& effectNames();
/// "bgmusic1.mp3" ... "bgmusic15.mp3".
std::string musicName(int track);

/// The effect for a file name; empty when the name is not one of ours.
synth::Samples renderEffect(std::string_view name);

/// Background track 1..15: a calm tune with accompaniment, 45 to 90 seconds long.
synth::Samples composeTrack(std::uint32_t seed, int track);

}  // namespace corvana::pack::media
