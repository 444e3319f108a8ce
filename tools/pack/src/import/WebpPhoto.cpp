// WebP photos (libwebp): the size from the bitstream header first, then the pixels, scaled
// down while decoding when big; the container's ICCP and EXIF chunks for colour and orientation.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>

#include "PhotoFormats.h"

namespace corvana::pack {

// Bytes 4 to 7 hold the RIFF length, which differs per file, so they are not compared. The size
// test comes first to keep the reads up to byte 11 inside the buffer.
bool looksLikeWebp(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP");
}

// A failure returns early with `error` set and `image` still empty. `width` and `height` keep the
// stored size even when the pixels are scaled down.
StoredPhoto readWebpPhoto(const std::vector<std::uint8_t>& bytes, int wantedSide) {
    StoredPhoto out;
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) {
        out.error = "not a readable WebP";
        return out;
    }
    out.width = w;
    out.height = h;
    // Runs before the pixel buffer is allocated from these header values.
    if (!sizeAllowed(w, h, out.error)) return out;
    WebPData data{bytes.data(), bytes.size()};
    // A null demuxer only skips the profile and orientation; the pixels are still decoded.
    if (WebPDemuxer* demux = WebPDemux(&data)) {
        WebPChunkIterator chunk;
        const auto flags = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS);
        if ((flags & ICCP_FLAG) && WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
            out.icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        if ((flags & EXIF_FLAG) && WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
            out.orientation =
                exifOrientation(chunk.chunk.bytes, chunk.chunk.size, out.orientationDamaged);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        WebPDemuxDelete(demux);
    }
    // libwebp scales while it decodes: a big photo never needs its full-size buffer.
    WebPDecoderConfig config;
    // Clears the options, so `use_scaling` reads as zero below when no scaling is chosen.
    WebPInitDecoderConfig(&config);
    const int shorter = std::min(w, h);
    // Twice the wanted side is kept: 4000x3000 with `wantedSide` 500 gives scale 1/3, so
    // 1333x1000. Zero or less keeps the full size.
    if (wantedSide > 0 && shorter > 2 * wantedSide) {
        const double scale = 2.0 * wantedSide / shorter;
        config.options.use_scaling = 1;
        config.options.scaled_width = std::max(1, static_cast<int>(std::lround(w * scale)));
        config.options.scaled_height = std::max(1, static_cast<int>(std::lround(h * scale)));
    }
    const int outW = config.options.use_scaling ? config.options.scaled_width : w;
    const int outH = config.options.use_scaling ? config.options.scaled_height : h;
    Image image{outW, outH, std::vector<std::uint8_t>(static_cast<std::size_t>(outW) * outH * 3)};
    config.output.colorspace = MODE_RGB;
    // libwebp writes straight into `image.rgb`, which must therefore not be resized or moved until
    // decoding ends.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.rgb.data();
    config.output.u.RGBA.stride = outW * 3;
    config.output.u.RGBA.size = image.rgb.size();
    if (WebPDecode(bytes.data(), bytes.size(), &config) != VP8_STATUS_OK) {
        out.error = "broken WebP data";
        return out;
    }
    out.image = std::move(image);
    return out;
}

}  // namespace corvana::pack
