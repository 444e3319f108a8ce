// The host methods the game calls, answered in the browser: a link ("jou") opens in a new tab,
// the banner calls ("jsa", "jha") are logged and show nothing.
#pragma once

namespace corvana::host {

void installWebBackend();

}  // namespace corvana::host
