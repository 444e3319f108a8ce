#include "PackStaging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include "Pack.h"

namespace corvana::pack {

namespace fs = std::filesystem;

namespace {

// Every name package `package` writes: they are made new in the copy, never linked.
std::set<std::string> packageNames(int package) {
    std::set<std::string> names{plistName(package)};
    for (int level = 1; level <= kLevels; ++level) {
        for (int image = 1; image <= kImages; ++image) {
            for (const format::Density density : format::kDensities) {
                names.insert(photoName(package, level, image, density));
                for (int patch = 1; patch <= kPatches; ++patch)
                    names.insert(patchName(package, level, image, patch, density));
            }
        }
    }
    return names;
}

bool syncPath(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The pack's entries linked (or, for links, copied as links) into `copy`, its folders made
// anew, leaving out the top-level `skipped` names.
bool linkTree(const fs::path& from, const fs::path& copy, const std::set<std::string>* skipped,
              std::error_code& ec) {
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (skipped && skipped->count(name.string())) continue;
        const fs::file_status status = it->symlink_status(ec);
        if (ec) return false;
        if (fs::is_symlink(status)) {
            fs::copy_symlink(it->path(), copy / name, ec);
        } else if (fs::is_directory(status)) {
            fs::create_directory(copy / name, it->path(), ec);
            if (!ec) linkTree(it->path(), copy / name, nullptr, ec);
        } else {
            fs::create_hard_link(it->path(), copy / name, ec);
        }
        if (ec) return false;
    }
    return !ec;
}

// The package's files written to disk, then the folder that names them; the linked ones are
// the pack's own and were there before. The files were written without a flush each, so this
// is the one flush they get.
bool syncPackage(const fs::path& folder, int package) {
    for (const std::string& name : packageNames(package)) {
        if (!syncPath(folder / name)) return false;
    }
    return syncPath(folder);
}

// One rename puts the copy in place, swapping the folders when the pack is there: the old pack
// is whole until then, the new one after. A system without a swapping rename (WebAssembly) can
// only make a pack that is not there yet.
bool putInPlace(const fs::path& staging, const fs::path& pack, bool packThere) {
#ifdef RENAME_EXCHANGE
    if (packThere) {
        return ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, pack.c_str(), RENAME_EXCHANGE) == 0;
    }
#else
    (void)packThere;
#endif
    return ::rename(staging.c_str(), pack.c_str()) == 0;
}

}  // namespace

PackStaging::~PackStaging() {
    if (m_staging.empty()) return;
    std::error_code ec;
    fs::remove_all(m_staging, ec);
}

bool PackStaging::open(const fs::path& pack, int package, std::string& why) {
    m_package = package;
    std::error_code ec;
    // The folder a link names is the one swapped, not the link.
    m_pack = fs::weakly_canonical(fs::absolute(pack), ec);
    if (!m_pack.has_filename()) m_pack = m_pack.parent_path();
    const fs::path parent = m_pack.parent_path();
    m_staging = parent / ("." + m_pack.filename().string() + ".import-w" + std::to_string(package));
    if (!ec) fs::remove_all(m_staging, ec);  // what a crash left behind
    if (!ec) fs::create_directories(parent, ec);
    const fs::file_status status = fs::symlink_status(m_pack);
    const bool packThere = fs::is_directory(status);
    if (!ec && !packThere && fs::exists(status)) {
        why = m_pack.string() + " is not a folder";
        m_staging.clear();
        return false;
    }
    // A pack its owner made read-only stays so, even for a user the permissions let through.
    if (!ec && packThere && ::access(m_pack.c_str(), W_OK) != 0)
        ec.assign(errno, std::generic_category());
    if (!ec) fs::create_directory(m_staging, ec);
    if (!ec && packThere) {
        fs::permissions(m_staging, fs::status(m_pack).permissions(), ec);
        const std::set<std::string> own = packageNames(package);
        if (!ec) linkTree(m_pack, m_staging, &own, ec);
    }
    if (ec) {
        why = "cannot write into " + m_pack.string() + ": " + ec.message();
        fs::remove_all(m_staging, ec);
        m_staging.clear();
        return false;
    }
    return true;
}

bool PackStaging::commit(std::string& why) {
    if (m_staging.empty()) {
        why = "nothing was staged";
        return false;
    }
    if (!syncPackage(m_staging, m_package)) {
        why = "cannot write " + m_staging.string() + " to disk: " + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    if (!putInPlace(m_staging, m_pack, fs::is_directory(m_pack, ec))) {
        why = "cannot put the new package in place in " + m_pack.string() + ": " +
              std::strerror(errno);
        return false;
    }
    syncPath(m_pack.parent_path());
    // The old pack is where the copy was: removed by the destructor (a crash leaves it to the
    // next staging).
    return true;
}

}  // namespace corvana::pack
