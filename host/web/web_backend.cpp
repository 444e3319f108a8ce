/*
 * Turns the game's host calls, which arrive as a method name with arguments, into browser actions:
 * the installed backend compares the name and either runs a line of page script or writes to the
 * log.
 */
#include "web_backend.h"

#include <emscripten.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/platform/host_bridge.h"

namespace corvana::host {

namespace {

// clang-format off
EM_JS(void, openInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

class WebBackend : public engine::HostBackend {
  public:
    void callStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<engine::HostArgument>& arguments) override {
        // The type is tested before std::get, which throws on a mismatch. A malformed jou call
        // falls through to the last branch and is only logged.
        if (method == "jou" && arguments.size() == 1 &&
            std::holds_alternative<std::string>(arguments[0])) {
            openInNewTab(std::get<std::string>(arguments[0]).c_str());
        } else if (method == "jsa") {
            engine::log("host: banner requested (no banner in the browser)");
        } else if (method == "jha") {
            engine::log("host: banner hidden");
        } else {
            engine::log("host: no host method %s%s", method.c_str(), signature.c_str());
        }
    }
};

}  // namespace

void installWebBackend() {
    engine::setHostBackend(std::make_unique<WebBackend>());
}

}  // namespace corvana::host
