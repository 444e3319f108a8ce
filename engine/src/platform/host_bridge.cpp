/*
 * Hands host calls and message boxes to whichever backend and handler are installed, after writing
 * them to the event log. Either may be absent, and then the logging is all that happens. Arguments
 * are encoded as JSON for the log, while the backend gets the original values.
 */
#include "engine/platform/host_bridge.h"

#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/platform/event_log.h"

namespace engine {

namespace {

// Built at first use, so it works whatever the order of static initialisation.
std::unique_ptr<HostBackend>& backend() {
    static std::unique_ptr<HostBackend> current;
    return current;
}

void (*g_messageBoxHandler)(const std::string&, const std::string&) = nullptr;

std::string encode(const HostArgument& argument) {
    if (const auto* text = std::get_if<std::string>(&argument)) return EventLog::quote(*text);
    if (const auto* number = std::get_if<int>(&argument)) return std::to_string(*number);
    const double value = std::get<float>(argument);
    // JSON has no infinities or NaN.
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    // Nine significant digits are enough to restore a float exactly: 0.1f is written as
    // 0.100000001.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

}  // namespace

void setHostBackend(std::unique_ptr<HostBackend> newBackend) {
    // Destroys the previous backend, so pointers obtained earlier from hostBackend() must not be
    // used afterwards. Null removes it.
    backend() = std::move(newBackend);
}

HostBackend* hostBackend() {
    return backend().get();
}

void callHostStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<HostArgument>& arguments) {
    std::string args;
    for (const HostArgument& argument : arguments) {
        if (!args.empty()) args += ',';
        args += encode(argument);
    }
    EventLog::instance().write("host", "\"method\":" + EventLog::quote(method) + ",\"signature\":" +
                                           EventLog::quote(signature) + ",\"args\":[" + args + "]");
    if (backend()) backend()->callStaticVoidMethod(method, signature, arguments);
}

void showMessageBox(const std::string& text, const std::string& title) {
    log("%s: %s", title.c_str(), text.c_str());
    EventLog::instance().write(
        "messagebox", "\"title\":" + EventLog::quote(title) + ",\"text\":" + EventLog::quote(text));
    if (g_messageBoxHandler) g_messageBoxHandler(text, title);
}

void setMessageBoxHandler(void (*handler)(const std::string& text, const std::string& title)) {
    g_messageBoxHandler = handler;
}

}  // namespace engine
