#include "engine/platform/event_log.h"

#include <cstdio>

#include "engine/director/director.h"

namespace engine {

EventLog& EventLog::instance() {
    static EventLog log;
    return log;
}

bool EventLog::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
    m_file = std::fopen(path.c_str(), "w");
    m_path = path;
    m_writeFailed = false;
    if (!m_file) {
        // Not engine::log: that would write back into this very log.
        std::fprintf(stderr, "events: cannot open [%s]\n", path.c_str());
        return false;
    }
    return true;
}

void EventLog::close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
}

bool EventLog::isOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_file != nullptr;
}

void EventLog::closeLocked() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void EventLog::write(const std::string& type, const std::string& fields) {
    // Any thread may log: one line at a time, and never into a file being closed.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) return;
    const double t = Director::instance().totalTime();
    const bool written =
        std::fprintf(m_file, "{\"t\":%.6f,\"type\":%s%s%s}\n", t, quote(type).c_str(),
                     fields.empty() ? "" : ",", fields.c_str()) >= 0;
    // Flushed per line so a killed process still leaves every event it wrote.
    if ((std::fflush(m_file) != 0 || !written) && !m_writeFailed) {
        // Once: a full disk fails every later line too. Not engine::log, which writes here.
        m_writeFailed = true;
        std::fprintf(stderr, "events: cannot write, later events are lost [%s]\n", m_path.c_str());
    }
}

std::string EventLog::quote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace engine
