// The host methods the game calls, answered on the desktop: the banner calls ("jsa", "jha")
// are logged and show nothing, a link ("jou") opens in the browser.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/host_bridge.h"

namespace corvana::host {

class DesktopBackend : public engine::HostBackend {
  public:
    /// Headless runs and the monkey log links instead of starting a browser for each.
    explicit DesktopBackend(bool opensLinks) : m_opensLinks(opensLinks) {}
    void callStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<engine::HostArgument>& arguments) override;

  private:
    bool m_opensLinks;
};

void installDesktopBackend(bool opensLinks);

}  // namespace corvana::host
