/*
 * Answers the game's host calls by method name: a link is opened or logged, and the other calls
 * are only logged. installDesktopBackend hands the engine a backend whose link setting is fixed
 * from then on.
 */
#include "desktop_backend.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/platform/window.h"

namespace corvana::host {

void DesktopBackend::callStaticVoidMethod(const std::string& method, const std::string& signature,
                                          const std::vector<engine::HostArgument>& arguments) {
    // Count and type are checked first because std::get throws on the wrong alternative. A "jou"
    // call with other arguments falls through to the "no host method" line.
    if (method == "jou" && arguments.size() == 1 &&
        std::holds_alternative<std::string>(arguments[0])) {
        const std::string& url = std::get<std::string>(arguments[0]);
        if (!m_opensLinks) {
            engine::log("host: link not opened in this run [%s]", url.c_str());
        } else if (!engine::openUrl(url)) {
            engine::log("host: cannot open [%s]", url.c_str());
        }
        return;
    }
    if (method == "jsa") {
        engine::log("host: banner requested (no banner on the desktop)");
    } else if (method == "jha") {
        engine::log("host: banner hidden");
    } else {
        engine::log("host: no host method %s%s", method.c_str(), signature.c_str());
    }
}

void installDesktopBackend(bool opensLinks) {
    engine::setHostBackend(std::make_unique<DesktopBackend>(opensLinks));
}

}  // namespace corvana::host
