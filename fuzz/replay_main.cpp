// Replays a fuzz target's seeds without libFuzzer: every file of the folders (or files) named
// on the command line, then deterministic mutations of each, so `make test` re-runs the
// corpus and its close neighbours under the normal and sanitizer builds.
//
// A file named *.hex holds its bytes as hexadecimal text, '#' lines aside (binary findings
// kept readable).
// --trace FILE writes each input there before running it, to keep the one that failed.
//
//   fuzz_NAME [--mutations N] [--trace FILE] PATH...
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr int kDefaultMutations = 300;
constexpr int kMostEditsPerMutation = 4;

Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    if (path.extension() != ".hex") return bytes;
    // Lines starting with '#' are comments.
    Bytes decoded;
    std::string pair;
    bool comment = false;
    bool lineStart = true;
    for (std::uint8_t c : bytes) {
        if (lineStart) comment = c == '#';
        lineStart = c == '\n';
        if (comment || !std::isxdigit(c)) continue;
        pair += char(c);
        if (pair.size() == 2) {
            decoded.push_back(std::uint8_t(std::stoi(pair, nullptr, 16)));
            pair.clear();
        }
    }
    return decoded;
}

void run(const Bytes& bytes, const std::string& trace) {
    if (!trace.empty()) {
        std::ofstream(trace, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// The edits a fuzzer starts with: flipped bits, boundary bytes, long digit runs (text formats
// hold numbers), cut, cloned and dropped stretches.
void mutate(Bytes& bytes, std::mt19937& random) {
    const auto at = [&](std::size_t size) {
        return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const int edits = 1 + int(random() % kMostEditsPerMutation);
    for (int i = 0; i < edits; ++i) {
        const std::size_t where = at(bytes.size());
        switch (random() % 7) {
            case 0:
                if (!bytes.empty()) bytes[where] ^= std::uint8_t(1u << (random() % 8));
                break;
            case 1: {
                static constexpr std::uint8_t kBoundaries[] = {0x00, 0x01, 0x7f, 0x80, 0xff};
                if (!bytes.empty()) bytes[where] = kBoundaries[random() % std::size(kBoundaries)];
                break;
            }
            case 2: {
                static constexpr const char* kNumbers[] = {
                    "-1", "0", "4294967296", "1e309", "nan", "-2147483648", "99999999999"};
                const std::string number = kNumbers[random() % std::size(kNumbers)];
                bytes.insert(bytes.begin() + std::ptrdiff_t(where), number.begin(), number.end());
                break;
            }
            case 3:
                bytes.resize(where);
                break;
            case 4: {
                const std::size_t length = std::min<std::size_t>(at(bytes.size()) + 1, 512);
                const std::size_t from = at(bytes.size() - std::min(length, bytes.size()) + 1);
                Bytes chunk(bytes.begin() + std::ptrdiff_t(from),
                            bytes.begin() + std::ptrdiff_t(std::min(from + length, bytes.size())));
                bytes.insert(bytes.begin() + std::ptrdiff_t(where), chunk.begin(), chunk.end());
                break;
            }
            case 5: {
                const std::size_t length = std::min(bytes.size() - where, at(64) + 1);
                bytes.erase(bytes.begin() + std::ptrdiff_t(where),
                            bytes.begin() + std::ptrdiff_t(where + length));
                break;
            }
            default:
                if (!bytes.empty()) bytes[where] = std::uint8_t(random());
                break;
        }
    }
}

// FNV-1a: the same numbers from every standard library.
unsigned nameSeed(const std::string& name) {
    unsigned hash = 2166136261u;
    for (char c : name) hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

void collect(const fs::path& path, std::vector<fs::path>& files) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (const auto& entry : fs::directory_iterator(path, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(error) && name.front() != '.') files.push_back(entry.path());
        }
    } else if (fs::is_regular_file(path, error)) {
        files.push_back(path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int mutations = kDefaultMutations;
    std::string trace;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--mutations" && i + 1 < argc) {
            mutations = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--trace" && i + 1 < argc) {
            trace = argv[++i];
        } else {
            collect(argument, files);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--mutations N] PATH...: no seed files found\n", argv[0]);
        return 2;
    }
    std::sort(files.begin(), files.end());

    long inputs = 0;
    for (const fs::path& file : files) {
        const Bytes seed = readAll(file);
        run(seed, trace);
        // Seeded by the name, so a finding reproduces from the same corpus.
        std::mt19937 random(nameSeed(file.filename().string()));
        for (int i = 0; i < mutations; ++i) {
            Bytes bytes = seed;
            mutate(bytes, random);
            run(bytes, trace);
        }
        inputs += 1 + mutations;
    }
    std::printf("replayed %zu seeds, %ld inputs\n", files.size(), inputs);
    return 0;
}
