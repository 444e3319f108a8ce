// WebP photos (libwebp): the size from the bitstream header first, then the pixels; the
// container's ICCP and EXIF chunks for colour and orientation.
#include <webp/decode.h>
#include <webp/demux.h>

#include "PhotoFormats.h"

namespace corvana::pack {

bool looksLikeWebp(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP");
}

StoredPhoto readWebpPhoto(const std::vector<std::uint8_t>& bytes) {
    StoredPhoto out;
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) {
        out.error = "not a readable WebP";
        return out;
    }
    out.width = w;
    out.height = h;
    if (!sizeAllowed(w, h, out.error)) return out;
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
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    if (!WebPDecodeRGBInto(bytes.data(), bytes.size(), image.rgb.data(), image.rgb.size(), w * 3)) {
        out.error = "broken WebP data";
        return out;
    }
    out.image = std::move(image);
    return out;
}

}  // namespace corvana::pack
