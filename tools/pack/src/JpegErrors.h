// libjpeg's error handling for our decoders: errors jump back out instead of exiting, and
// warnings (corrupt or truncated data) are counted, since a half photo is no photo. Code that
// decodes between setjmp and the jump keeps clear of objects with destructors.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

namespace corvana::pack {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    int warnings = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

inline void onJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

inline void onJpegMessage(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    if (level < 0 && err->warnings++ == 0) (*info->err->format_message)(info, err->message);
}

/// `err` set up as the handler; the caller's setjmp(err.jump) comes next.
inline jpeg_error_mgr* jpegErrorHandler(JpegError& err) {
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.emit_message = onJpegMessage;
    return &err.mgr;
}

}  // namespace corvana::pack
