#include "page_marks.h"

#include <emscripten.h>

namespace corvana::host {

namespace {

// clang-format off
EM_JS(void, jsMark, (const char* stage), { performance.mark("corvana-" + UTF8ToString(stage)); });
// clang-format on

}  // namespace

void markPage(const char* stage) {
    jsMark(stage);
}

}  // namespace corvana::host
