/*
 * Keeps one process-wide pointer to the application, set on construction and cleared on
 * destruction if it still names that object; run() returns as soon as didFinishLaunching() does,
 * and a received path is only logged.
 */
#include "engine/platform/application.h"

#include <cassert>

#include "engine/base/log.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
    assert(!g_application && "only one Application may exist");
    g_application = this;
}

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() {
    return g_application;
}

void Application::run() {
    didFinishLaunching();
}

void Application::didReceivePath(const std::string& path) {
    log("ignored %s: this application takes no files", path.c_str());
}

}  // namespace engine
