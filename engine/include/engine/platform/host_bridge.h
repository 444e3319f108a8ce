// Calls into the host application: a static method by name and JNI type signature. The
// desktop host and the JNI host each install a backend. Every call is an event ("host").
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using HostArgument = std::variant<int, float, std::string>;

class HostBackend {
  public:
    virtual ~HostBackend() = default;
    virtual void callStaticVoidMethod(const std::string& method, const std::string& signature,
                                      const std::vector<HostArgument>& arguments) = 0;
};

void setHostBackend(std::unique_ptr<HostBackend> backend);
HostBackend* hostBackend();
/// Logs the call as an event, then hands it to the backend (if any).
void callHostStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<HostArgument>& arguments);

/// A message box when a window exists; always a log line and an event.
void showMessageBox(const std::string& text, const std::string& title);
/// The desktop host installs the window-side message box here.
void setMessageBoxHandler(void (*handler)(const std::string& text, const std::string& title));

}  // namespace engine
