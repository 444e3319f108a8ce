// The one logger: a line to standard error and to the events log ("log" events).
#pragma once

#include <functional>
#include <string>

namespace engine {

/// printf-style; one line, the newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

/// Tests capture log lines here; nullptr restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
