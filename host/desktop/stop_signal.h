// SIGTERM and SIGINT end the host at its next frame the normal way (store flushed, events
// written), so a CI timeout or Ctrl-C stops a headless run too. The handler only sets a flag;
// the session reads it once per frame.
#pragma once

namespace corvana::host {

/// Installs the handlers. Before SDL starts, which then leaves them in place.
void installStopSignals();
/// The signal that asked the host to stop; 0 while none has.
int stopSignal();

}  // namespace corvana::host
