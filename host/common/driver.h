// The automation driver: runs parsed commands on a host's session and answers each with one
// line ("ok", "ok <json>", "error <reason>"). The script reader, the demo, the monkey and the
// browser page's command function all play through it.
#pragma once

#include <string>

#include "command.h"

namespace corvana::host {

class HostSession;

class Driver {
  public:
    explicit Driver(HostSession& session) : m_session(session) {}

    /// The answer line, without its newline.
    std::string execute(const Command& command);
    bool quitRequested() const { return m_quit; }

    /// The running scene as JSON; "null" when there is none.
    std::string dump() const;
    /// The class of the running scene's main layer; empty when there is none.
    std::string sceneClass() const;

  private:
    HostSession& m_session;
    bool m_quit = false;
};

}  // namespace corvana::host
