#include "media/mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace corvana::pack::media {

std::vector<std::uint8_t> encodeMp3(const synth::Samples& samples, int kbps) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) return {};
    lame_set_in_samplerate(lame.get(), synth::kSampleRate);
    lame_set_out_samplerate(lame.get(), synth::kSampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 7);
    // The Info tag tells gapless decoders how much delay and padding to trim.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) return {};

    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        return static_cast<short>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    // LAME's own bound for the worst case, plus room for the flush.
    std::vector<std::uint8_t> out(pcm.size() * 5 / 4 + 7200 + 8192);
    const int written =
        lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                           out.data(), static_cast<int>(out.size()));
    if (written < 0) return {};
    const int flushed =
        lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) return {};
    out.resize(static_cast<std::size_t>(written + flushed));
    // LAME left room for the tag in the first frame; fill it in now the stream is complete.
    std::uint8_t tag[2880];
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize == 0 || tagSize > out.size()) return {};
    std::copy(tag, tag + tagSize, out.begin());
    return out;
}

namespace {

// Bytes and samples of the MPEG audio frame whose header starts at `p`; false if it is none.
bool frameAt(const std::uint8_t* p, std::size_t left, std::size_t& bytes, int& samples, int& rate) {
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    static constexpr int kRates[] = {44100, 48000, 32000};
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    const int kbps = kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex];
    rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layerIndex == 0) {
        samples = 384;
        bytes = static_cast<std::size_t>((12 * kbps * 1000 / rate + padding) * 4);
    } else {
        samples = layerIndex == 2 && !mpeg1 ? 576 : 1152;
        bytes = static_cast<std::size_t>(samples / 8 * kbps * 1000 / rate + padding);
    }
    return bytes > 4;
}

// Whether `word` appears in the first bytes of the frame at `at`, where the tags sit.
bool contains(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t bytes,
              std::string_view word) {
    const std::size_t end = at + std::min<std::size_t>(bytes, 48);
    const auto found =
        std::search(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(end), word.begin(), word.end());
    return found != data.begin() + static_cast<std::ptrdiff_t>(end);
}

}  // namespace

double mp3Seconds(const std::vector<std::uint8_t>& data) {
    std::size_t at = 0;
    if (data.size() >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        at = 10 + ((static_cast<std::size_t>(data[6] & 0x7F) << 21) |
                   (static_cast<std::size_t>(data[7] & 0x7F) << 14) |
                   (static_cast<std::size_t>(data[8] & 0x7F) << 7) | (data[9] & 0x7F));
    }
    double seconds = 0.0;
    int frames = 0;
    while (at < data.size()) {
        std::size_t bytes = 0;
        int samples = 0;
        int rate = 0;
        if (!frameAt(data.data() + at, data.size() - at, bytes, samples, rate)) break;
        if (at + bytes > data.size()) break;  // a cut-off last frame does not play
        // A Xing or Info frame up front describes the stream and plays nothing.
        const bool tag =
            frames == 0 && (contains(data, at, bytes, "Info") || contains(data, at, bytes, "Xing"));
        if (!tag) seconds += static_cast<double>(samples) / rate;
        ++frames;
        at += bytes;
    }
    return frames >= 2 ? seconds : 0.0;
}

}  // namespace corvana::pack::media
