// Shared by the fuzz targets: a private scratch folder and an engine that draws into a
// recording renderer, reads the package from the built content pack and logs nowhere (a log
// line per input would drown the fuzzer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

/// Sets the engine up once per process; later calls do nothing.
void setUpEngine();
/// This process's scratch folder (the writable directory), ending with '/'.
const std::string& scratchDir();
/// `data` as the file `name` in `dir`; answers its path.
std::string writeFile(const std::string& dir, const std::string& name, const std::uint8_t* data,
                      std::size_t size);
/// Runs one frame so the autorelease pool drains, then empties the texture cache.
void endInput();

/// Stops the process in a way both libFuzzer and the replay report as a finding.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
