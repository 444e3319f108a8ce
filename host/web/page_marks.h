// Performance marks in the page, named "corvana-" + stage: the benchmark reads them to say
// where the main menu's first frame spends its time.
#pragma once

namespace corvana::host {

void markPage(const char* stage);

}  // namespace corvana::host
