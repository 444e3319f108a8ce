/*
 * Formats a message and hands the line to the installed sink, or to stderr when there is none, and
 * then to the events log in either case. The sink is shared between threads and guarded by a
 * mutex.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/platform/event_log.h"

namespace engine {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> current;
    return current;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so the second pass needs one of its own.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    // A formatting error gives a negative length; the line then stays empty but is still logged.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    logLine(line);
}

void logLine(const std::string& line) {
    std::function<void(const std::string&)> current;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // Working on a copy lets setLogSink replace the sink while this one is still running.
        current = sink();
    }
    // Called outside the lock: a sink may log in turn.
    if (current) {
        current(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    EventLog::instance().write("log", "\"text\":" + EventLog::quote(line));
}

void setLogSink(std::function<void(const std::string&)> newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(newSink);
}

}  // namespace engine
