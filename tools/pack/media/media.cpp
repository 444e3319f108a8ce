// generateMedia and checkMedia: one job per file, run on `jobs` threads. Every job draws only
// from its own inputs, so the bytes do not depend on the order the threads take them in.
#include "media/media.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "Image.h"
#include "engine/base/log.h"
#include "engine/nodes/particle_definition.h"
#include "engine/platform/plist.h"
#include "media/generate.h"
#include "media/mp3.h"
#include "media/pictures.h"
#include "media/sounds.h"

namespace corvana::pack {
namespace {

namespace fs = std::filesystem;
using namespace media;

// Generates the pack's pictures, particle files and sounds, and checks a finished folder.
// pictureJobs, particleJobs and soundJobs describe the work as Jobs, generateMediaFiles joins and
// filters them, and run spreads them over threads. Faults travel as text, with an empty string for
// success, and are gathered in the caller's errors list. checkMedia reads the files back without
// changing them and uses the same particleTexture test as generation.
constexpr int kEffectKbps = 96;
constexpr int kMusicKbps = 64;
constexpr int kTextureSize = 32;
constexpr double kLightEnoughToTint = 200.0;
// The expert mask's window: its size sets the window, its corners complete the veil.
constexpr std::string_view kWindowPicture = "scratchcircle.png";
const char* const kParticles[] = {"snow.plist", "best.plist"};
// What a particle system cannot start without.
const char* const kNumberKeys[] = {"maxParticles",    "duration",        "emitterType",
                                   "sourcePositionx", "sourcePositiony", "particleLifespan"};

fs::path contentDir() {
    return fs::path(CORVANA_CONTENT_DIR);
}

// One file of the pack: answers "" or the fault.
struct Job {
    // Serves as the file name below the output folder, as the key that `only` is matched against
    // and as the prefix of a fault message.
    std::string name;
    // Runs on any worker after the builder function has returned, so a job must own what it
    // captures. Faults have to be returned: an exception leaving a pool thread would end the
    // program.
    std::function<std::string(const fs::path& file)> make;
};

std::string writeSound(const synth::Samples& samples, int kbps, const fs::path& file) {
    const std::vector<std::uint8_t> mp3 = encodeMp3(samples, kbps);
    if (mp3.empty()) return "MP3 encoding failed";
    return writeFile(file, mp3) ? "" : "cannot write";
}

std::string rasterizeFile(const fs::path& svgFile, int width, int height, const fs::path& out) {
    bool ok = false;
    const std::vector<std::uint8_t> svg = readFile(svgFile, ok);
    // An empty source file counts as unreadable, so it is reported by name here instead of
    // reaching the rasterizer.
    if (!ok || svg.empty()) return "cannot read " + svgFile.string();
    return rasterizeSvg(std::string(svg.begin(), svg.end()), width, height, out);
}

// The particle definition's texture, read by the game's own reader after checking the keys
// it cannot start without; "" on a fault.
std::string particleTexture(const fs::path& file, std::string& fault) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(file, bytes, fault)) return {};
    std::string logged;
    // The sink writes to a local variable, so it must be removed before this function returns, and
    // that is done right after parsing, ahead of every later return. Only the last line logged is
    // kept, and it becomes the fault when nothing was parsed.
    engine::setLogSink([&logged](const std::string& line) { logged = line; });
    const engine::PlistDictionary entries = engine::parsePlist(
        reinterpret_cast<const char*>(bytes.data()), bytes.size(), file.filename().string());
    engine::setLogSink(nullptr);
    if (entries.empty()) {
        fault = logged.empty() ? "no values" : logged;
        return {};
    }
    for (const char* key : kNumberKeys) {
        // Tests only that the key is present; unacceptable values come back through `refused`
        // below.
        if (!entries.contains(key)) {
            fault = std::string("no number for ") + key;
            return {};
        }
    }
    std::vector<std::string> refused;
    const engine::ParticleDefinition definition = engine::readParticleDefinition(entries, refused);
    if (!refused.empty()) {
        fault = "values out of range:";
        // Lists all refused values in one message, so that a definition can be corrected in one
        // go.
        for (const std::string& value : refused) fault += " " + value;
        return {};
    }
    if (!definition.canLive()) {
        // at() cannot throw here, because particleLifespan is one of the keys checked above.
        fault = "no particle lives (particleLifespan " + entries.at("particleLifespan") + ")";
        return {};
    }
    // The name is joined directly to the output and content folders, so it has to be a plain file
    // name without a folder part.
    if (definition.textureFile.empty() || definition.textureFile.find('/') != std::string::npos) {
        fault = "no texture named";
        return {};
    }
    return definition.textureFile;
}

// What the screens need of a picture beyond decoding; "" when it serves.
std::string pictureFault(const std::string& name, bool tinted, const PngFacts& facts) {
    // Sides of 8 and 1024 are both still accepted.
    if (facts.width < 8 || facts.height < 8 || facts.width > 1024 || facts.height > 1024) {
        return "odd size " + std::to_string(facts.width) + " x " + std::to_string(facts.height);
    }
    // A lightness of exactly 200 passes. Tinting by multiplication can only darken, so a dark
    // picture could not show the tint's colour.
    if (tinted && facts.lightness < kLightEnoughToTint) return "too dark to take the game's tint";
    if (name == kWindowPicture &&
        (facts.width != facts.height || facts.cornerAlpha < 255 || facts.centreAlpha > 0)) {
        return "needs to be square with opaque corners and a clear round middle";
    }
    return {};
}

// Takes all avatars from one avatarSvgs call, since each depends on the random draws and
// duplicates before it. Drawing happens here on the calling thread; only the rasterizing is left
// to the jobs.
std::vector<Job> pictureJobs(std::uint32_t seed) {
    std::vector<Job> jobs;
    for (const Picture& p : pictures()) {
        jobs.push_back({std::string(p.name), [p](const fs::path& file) {
                            return rasterizeFile(contentDir() / "pictures" / p.source, p.width,
                                                 p.height, file);
                        }});
    }
    std::vector<std::string> avatars = avatarSvgs(seed);
    for (int i = 0; i < kAvatars; ++i) {
        // The list counts from 0 and the file names from 1, so avatars[0] becomes avatarName(1).
        // The text is moved into the job, which then no longer depends on the local list.
        jobs.push_back({avatarName(i + 1), [svg = std::move(avatars[i])](const fs::path& file) {
                            return rasterizeSvg(svg, kAvatarSize, kAvatarSize, file);
                        }});
    }
    return jobs;
}

// Each usable definition gives two jobs, one copying the file and one rasterizing the texture it
// names. The definition is therefore read while the list is being built, before any worker starts.
std::vector<Job> particleJobs() {
    std::vector<Job> jobs;
    for (const char* name : kParticles) {
        const fs::path source = contentDir() / "particles" / name;
        jobs.push_back({name, [source](const fs::path& file) {
                            std::error_code ec;
                            fs::copy_file(source, file, fs::copy_options::overwrite_existing, ec);
                            return ec ? "cannot copy " + source.string() : std::string();
                        }});
        std::string fault;
        const std::string texture = particleTexture(source, fault);
        if (texture.empty()) {
            // A faulty definition does not stop the list: this job writes nothing and only hands
            // back the fault.
            jobs.push_back({name, [fault](const fs::path&) { return fault; }});
            continue;
        }
        // The source is the texture's name with its extension swapped, so a texture flake.png
        // would be made from particles/flake.svg.
        jobs.push_back({texture, [texture](const fs::path& file) {
                            return rasterizeFile(contentDir() / "particles" /
                                                     fs::path(texture).replace_extension(".svg"),
                                                 kTextureSize, kTextureSize, file);
                        }});
    }
    return jobs;
}

std::vector<Job> soundJobs(std::uint32_t seed) {
    std::vector<Job> jobs;
    // The tracks take longest: they go first so the threads finish together.
    for (int track = 1; track <= kMusicTracks; ++track) {
        jobs.push_back({musicName(track), [seed, track](const fs::path& file) {
                            return writeSound(composeTrack(seed, track), kMusicKbps, file);
                        }});
    }
    for (const std::string& name : effectNames()) {
        jobs.push_back({name, [name](const fs::path& file) {
                            return writeSound(renderEffect(name), kEffectKbps, file);
                        }});
    }
    return jobs;
}

// Workers claim jobs by raising a shared counter until it passes the end of the list, so a slow
// job holds up only its own thread. Results are collected after all threads have finished and in
// list order, which keeps the messages in the same order from run to run.
void run(const std::vector<Job>& jobs, const fs::path& out, int threads,
         std::vector<std::string>& errors) {
    // Sized before any thread starts and never resized, so each worker can write its own slot
    // without a lock.
    std::vector<std::string> faults(jobs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            faults[i] = jobs[i].make(out / jobs[i].name);
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means three in the pool, while
    // 0 or a negative number leaves just the caller.
    for (int t = 1; t < std::clamp(threads, 1, 64); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!faults[i].empty()) errors.push_back(jobs[i].name + ": " + faults[i]);
    }
}

}  // namespace

bool media::generateMediaFiles(const fs::path& out, std::uint32_t seed, int jobs,
                               const std::vector<std::string>& only,
                               std::vector<std::string>& errors) {
    // The caller's list may already hold faults, so success means that this call added none.
    const std::size_t before = errors.size();
    std::error_code ec;
    // A folder that already exists is not an error.
    fs::create_directories(out, ec);
    if (ec) {
        errors.push_back("cannot create " + out.string() + ": " + ec.message());
        return false;
    }
    // LAME fills shared tables on first use; do that once before the threads race for it.
    encodeMp3(synth::Samples(1152, 0.0f), kEffectKbps);
    // The full list is built even when only a few files are wanted, so that a chosen avatar is the
    // same picture as in a full run.
    std::vector<Job> all = soundJobs(seed);
    for (const std::vector<Job>& more : {pictureJobs(seed), particleJobs()}) {
        all.insert(all.end(), more.begin(), more.end());
    }
    if (!only.empty()) {
        std::vector<Job> chosen;
        for (const std::string& name : only) {
            auto job =
                std::find_if(all.begin(), all.end(), [&](const Job& j) { return j.name == name; });
            if (job == all.end()) {
                // An unknown name makes the call return false, but the other chosen files are
                // still written.
                errors.push_back(name + ": not a media file");
                continue;
            }
            chosen.push_back(std::move(*job));
        }
        all = std::move(chosen);
    }
    run(all, out, jobs, errors);
    return errors.size() == before;
}

bool generateMedia(const fs::path& out, std::uint32_t seed, int jobs,
                   std::vector<std::string>& errors) {
    // The empty list selects every file.
    return media::generateMediaFiles(out, seed, jobs, {}, errors);
}

// Reports every fault it meets instead of stopping at the first, and an unchanged errors list
// means the folder passed.
void checkMedia(const fs::path& dir, std::vector<std::string>& errors) {
    auto picture = [&](const std::string& name, bool tinted) {
        PngFacts facts;
        std::string fault = readPng(dir / name, facts);
        // The facts are judged only when the PNG could be read; otherwise the reading fault is the
        // one reported.
        if (fault.empty()) fault = pictureFault(name, tinted, facts);
        if (!fault.empty()) errors.push_back(name + ": " + fault);
    };
    for (const Picture& p : pictures()) picture(std::string(p.name), p.tinted);
    for (int i = 1; i <= kAvatars; ++i) picture(avatarName(i), false);

    // A copy, because the track names are appended and effectNames returns its shared list.
    std::vector<std::string> sounds = effectNames();
    for (int track = 1; track <= kMusicTracks; ++track) sounds.push_back(musicName(track));
    for (const std::string& name : sounds) {
        std::error_code ec;
        if (!fs::is_regular_file(dir / name, ec)) {
            errors.push_back(name + ": missing");
            continue;
        }
        bool ok = false;
        if (mp3Seconds(readFile(dir / name, ok)) <= 0.0) {
            errors.push_back(name + ": not an MP3 stream");
        }
    }

    for (const char* name : kParticles) {
        std::error_code ec;
        if (!fs::is_regular_file(dir / name, ec)) {
            errors.push_back(std::string(name) + ": missing");
            continue;
        }
        std::string fault;
        // Reads the copy in the checked folder, not the source, so a file changed after generation
        // is tested as it now stands.
        const std::string texture = particleTexture(dir / name, fault);
        if (texture.empty()) {
            errors.push_back(std::string(name) + ": " + fault);
            continue;
        }
        PngFacts facts;
        // The texture is expected beside its definition. It only has to be readable as a PNG; the
        // size and tint rules in pictureFault are not applied to it.
        fault = readPng(dir / texture, facts);
        if (!fault.empty())
            errors.push_back(std::string(name) + ": texture " + texture + " " + fault);
    }
}

}  // namespace corvana::pack
