// WebP photos (libwebp): the size and kind from the bitstream header first, then the pixels,
// scaled down while decoding when big; the container's ICCP and EXIF chunks for colour and
// orientation. Animations are refused by name.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PhotoFormats.h"

namespace corvana::pack {

bool looksLikeWebp(const std::uint8_t* bytes, std::size_t size) {
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
           std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

StoredPhoto readWebpPhoto(PhotoInput& input, const DecodeRequest& request) {
    StoredPhoto out;
    // The size and the kind from the first chunks, before the file is read whole.
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(input.size(), 4096));
    bytes.resize(input.read(bytes.data(), bytes.size()));
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        out.error = "not a readable WebP";
        return out;
    }
    if (features.has_animation) {
        out.error = "an animated WebP; only still pictures can be imported";
        return out;
    }
    const int w = features.width, h = features.height;
    out.width = w;
    out.height = h;
    // The file, the pixels and their upright copy.
    const std::int64_t pixels = std::int64_t{w} * h;
    if (!admit(w, h, static_cast<std::int64_t>(input.size()) + pixels * 6, request, out))
        return out;
    std::vector<std::uint8_t> more;
    if (!input.rest(more)) {
        out.error = "cannot be read";
        return out;
    }
    bytes.insert(bytes.end(), more.begin(), more.end());
    more = {};
    WebPData data{bytes.data(), bytes.size()};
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
    WebPInitDecoderConfig(&config);
    const int shorter = std::min(w, h);
    if (request.wantedSide > 0 && shorter > 2 * request.wantedSide) {
        const double scale = 2.0 * request.wantedSide / shorter;
        config.options.use_scaling = 1;
        config.options.scaled_width = std::max(1, static_cast<int>(std::lround(w * scale)));
        config.options.scaled_height = std::max(1, static_cast<int>(std::lround(h * scale)));
    }
    const int outW = config.options.use_scaling ? config.options.scaled_width : w;
    const int outH = config.options.use_scaling ? config.options.scaled_height : h;
    Image image{outW, outH, std::vector<std::uint8_t>(static_cast<std::size_t>(outW) * outH * 3)};
    config.output.colorspace = MODE_RGB;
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
