// MP3 coding of the pack's sounds (LAME) and the frame walk that checks them.
#pragma once

#include <cstdint>
#include <vector>

#include "media/synth.h"

namespace corvana::pack::media {

/// Constant bit rate, mono 44.1 kHz, with LAME's Info frame first; empty when LAME refuses.
std::vector<std::uint8_t> encodeMp3(const synth::Samples& samples, int kbps);

/// Playing time of an MPEG audio stream (an ID3v2 tag and an Info frame in front are skipped),
/// found by walking its frames; 0 when the bytes do not start a run of two valid frames.
double mp3Seconds(const std::vector<std::uint8_t>& bytes);

}  // namespace corvana::pack::media
