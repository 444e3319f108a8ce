// The desktop's automation input (--script FILE or -): commands read line by line from a
// stream, each answered with one line.
#pragma once

#include <iosfwd>

namespace corvana::host {

class HostSession;

/// Reads commands line by line and writes one answer line each to `out`. With
/// `stopAtFirstError` (a script file) the first error ends the run; a stop signal ends it too.
/// Answers the exit code: 0, or 1 after an error in a file.
int runScript(HostSession& session, std::istream& in, std::ostream& out, bool stopAtFirstError);

}  // namespace corvana::host
