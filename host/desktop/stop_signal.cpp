#include "stop_signal.h"

#include <csignal>

namespace corvana::host {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void requestStop(int signal) {
    g_stopSignal = signal;
}

}  // namespace

void installStopSignals() {
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a script blocked reading standard input sees the end of its input.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() {
    return g_stopSignal;
}

}  // namespace corvana::host
