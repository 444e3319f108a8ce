// The events log (--events FILE): one JSON object a line, {"t": game seconds, "type": ...},
// flushed as written so a killed process leaves every event up to its death. Any thread may
// write, like the log.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class EventLog {
  public:
    static EventLog& instance();
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    /// `fields` are already-encoded JSON members without braces: "\"file\":\"click.mp3\"".
    void write(const std::string& type, const std::string& fields);

    /// JSON string literal of `text`, quotes included.
    static std::string quote(const std::string& text);

  private:
    void closeLocked();

    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_writeFailed = false;  // said once on standard error
};

}  // namespace engine
