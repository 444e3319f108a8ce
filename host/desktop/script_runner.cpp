#include "script_runner.h"

#include <istream>
#include <ostream>
#include <string>

#include "command.h"
#include "driver.h"
#include "stop_signal.h"

namespace corvana::host {

int runScript(HostSession& session, std::istream& in, std::ostream& out, bool stopAtFirstError) {
    Driver driver(session);
    std::string line;
    // A stop signal ends the session; reading on would wait for input that may never come.
    while (!driver.quitRequested() && stopSignal() == 0) {
        const LineRead read = readCommandLine(in, line);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong) {
            out << "error a line longer than " << kMaxCommandLineBytes << " bytes" << std::endl;
            if (stopAtFirstError) return 1;
            skipCommandLine(in);
            continue;
        }
        ParsedCommand parsed = parseCommand(line);
        if (parsed.status == ParsedCommand::Status::Empty) continue;
        std::string answer = parsed.status == ParsedCommand::Status::Error
                                 ? "error " + parsed.error
                                 : driver.execute(parsed.command);
        out << answer << std::endl;  // flushed: a client waits for each answer
        if (stopAtFirstError && answer.starts_with("error")) return 1;
    }
    return 0;
}

}  // namespace corvana::host
