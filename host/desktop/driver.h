// The automation driver: runs parsed commands on a session and answers each with one line
// ("ok", "ok <json>", "error <reason>"). The script reader, the demo and the monkey all play
// through it.
#pragma once

#include <iosfwd>
#include <string>

#include "command.h"

namespace corvana::host {

class Session;

class Driver {
  public:
    explicit Driver(Session& session) : m_session(session) {}

    /// The answer line, without its newline.
    std::string execute(const Command& command);
    bool quitRequested() const { return m_quit; }

    /// The running scene as JSON; "null" when there is none.
    std::string dump() const;
    /// The class of the running scene's main layer; empty when there is none.
    std::string sceneClass() const;

  private:
    Session& m_session;
    bool m_quit = false;
};

/// Reads commands line by line and writes one answer line each to `out`. With
/// `stopAtFirstError` (a script file) the first error ends the run. Answers the exit code: 0,
/// or 1 after an error in a file.
int runScript(Session& session, std::istream& in, std::ostream& out, bool stopAtFirstError);

}  // namespace corvana::host
