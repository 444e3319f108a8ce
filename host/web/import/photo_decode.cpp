/*
 * Decodes a JPEG, PNG, WebP or HEIC photo held in memory into an 8-bit picture with blue, green,
 * red channels. decodePhoto picks the decoder by format name, and each one hands its library the
 * caller's bytes and fills a DecodedPhoto. A failure comes back as an empty picture with a reason
 * in error, not as an exception of this code's own. Only the JPEG path reads the EXIF orientation,
 * which it reports without turning the pixels.
 */
#include "photo_decode.h"

#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <opencv2/imgproc.hpp>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace corvana::import_smoke {

namespace {

// The picture stays empty, which is how callers recognise a refusal.
DecodedPhoto refused(std::string reason) {
    DecodedPhoto out;
    out.error = std::move(reason);
    return out;
}

// Answers 1, EXIF's value for an upright picture, whenever the tag is absent, has another type or
// count, or lies outside 1 to 8; a stored 0 or 9 therefore becomes 1.
int exifOrientation(const std::uint8_t* block, unsigned size) {
    std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(exif_data_new_from_data(block, size),
                                                               &exif_data_unref);
    if (!exif) return 1;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components != 1) return 1;
    // EXIF data may be little or big endian, so the number is read in the order the block
    // declares.
    const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

struct JpegError {
    // Must stay the first member: libjpeg keeps a pointer to it, and jpegFailed casts that pointer
    // back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's fatal error handler, which would end the process. It must not return to
// libjpeg, so it saves the message and jumps back into jpegInto.
void jpegFailed(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Nothing with a destructor lives in this frame: the jump would skip it. `pixels` is only
// written between the header and the last scanline, where a jump leaves it as a plain buffer.
bool jpegInto(const std::vector<std::uint8_t>& bytes, cv::Mat& pixels, int& orientation,
              std::string& error) {
    jpeg_decompress_struct info;
    JpegError failure;
    // The error handler and the jump target are set up before the decoder is created, because
    // creating it can already fail.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    // setjmp gives 0 on the direct call and 1 after a jump, so this block runs only on failure.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        error = failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from bytes without a copy, so the vector must not change until
    // decoding ends.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Markers are kept only if asked for before the header is read. EXIF lives in APP1, and 0xffff
    // is enough for a marker of full length.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        // APP1 can carry other data such as XMP, so the prefix is checked. It is passed on with
        // the block, as libexif expects it there.
        if (m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            orientation = exifOrientation(m->data, m->data_length);
        }
    }
    // Must come after jpeg_read_header, which sets the defaults, and before jpeg_start_decompress.
    // This colour space is a libjpeg-turbo extension that saves a conversion afterwards.
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    pixels.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width),
                  CV_8UC3);
    while (info.output_scanline < info.output_height) {
        // Each row is decoded directly into the picture; jpeg_read_scanlines advances
        // output_scanline, which ends the loop.
        JSAMPROW row = pixels.ptr(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

DecodedPhoto decodeJpeg(const std::vector<std::uint8_t>& bytes) {
    DecodedPhoto out;
    // A jump halfway leaves a partly filled picture, so it is released to keep empty meaning
    // failed.
    if (!jpegInto(bytes, out.bgr, out.orientation, out.error)) out.bgr.release();
    return out;
}

DecodedPhoto decodePng(const std::vector<std::uint8_t>& bytes) {
    png_image image;
    // libpng's simplified interface requires a zeroed structure with its version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return refused(image.message);
    }
    // Asks for 8-bit blue, green, red whatever the file stores, so the buffer can be allocated as
    // CV_8UC3.
    image.format = PNG_FORMAT_BGR;
    DecodedPhoto out;
    out.bgr.create(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC3);
    if (!png_image_finish_read(&image, nullptr, out.bgr.data, static_cast<png_int_32>(out.bgr.step),
                               nullptr)) {
        return refused(image.message);
    }
    return out;
}

// Through the demuxer, as a photo's EXIF and ICC chunks are found: its first frame decoded.
DecodedPhoto decodeWebp(const std::vector<std::uint8_t>& bytes) {
    // Only points at the caller's bytes; the demuxer does not copy them.
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demux(WebPDemux(&data),
                                                                   &WebPDemuxDelete);
    if (!demux) return refused("not a WebP file");
    WebPIterator frame;
    // Frame numbers start at 1; 0 would ask for the last frame.
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return refused("a WebP file with no frame");
    DecodedPhoto out;
    out.bgr.create(frame.height, frame.width, CV_8UC3);
    const bool decoded = WebPDecodeBGRInto(frame.fragment.bytes, frame.fragment.size, out.bgr.data,
                                           out.bgr.total() * out.bgr.elemSize(),
                                           static_cast<int>(out.bgr.step)) != nullptr;
    // Released only after decoding, since the fragment belongs to the iterator, and before the
    // result is examined, so both outcomes pass through it.
    WebPDemuxReleaseIterator(&frame);
    return decoded ? out : refused("a damaged WebP frame");
}

DecodedPhoto decodeHeic(const std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        &heif_context_free);
    // The context reads from bytes in place, so they must outlive it; the caller's vector does.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code != heif_error_Ok) return refused(error.message);
    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok) return refused(error.message);
    // The handle gets its owner only once the call has succeeded. Owners are destroyed in reverse
    // order: image, handle, then context.
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, &heif_image_handle_release);
    heif_image* rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok) return refused(error.message);
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);
    // Rows may be padded: 3 pixels take 9 bytes, but the stride can be larger, so the view below
    // must use it.
    int stride = 0;
    const std::uint8_t* rgb =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!rgb || width <= 0 || height <= 0) return refused("a HEIC image with no pixels");
    DecodedPhoto out;
    // A view onto libheif's memory, not a copy. The cast is needed because cv::Mat takes a
    // non-const pointer; the view is only read, and cvtColor writes to a buffer of its own before
    // the image is released.
    const cv::Mat view(height, width, CV_8UC3, const_cast<std::uint8_t*>(rgb),
                       static_cast<std::size_t>(stride));
    cv::cvtColor(view, out.bgr, cv::COLOR_RGB2BGR);
    return out;
}

}  // namespace

// The names are matched exactly, so "jpg" or "JPEG" would be refused as unknown.
DecodedPhoto decodePhoto(std::string_view format, const std::vector<std::uint8_t>& bytes) {
    if (format == "jpeg") return decodeJpeg(bytes);
    if (format == "png") return decodePng(bytes);
    if (format == "webp") return decodeWebp(bytes);
    if (format == "heic") return decodeHeic(bytes);
    return refused("unknown format");
}

}  // namespace corvana::import_smoke
