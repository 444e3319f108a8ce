// A package written into a copy of the pack beside it and swapped in whole. The copy holds
// hard links to every file of the pack except the package's own, so it costs no room; the
// package is written into it, made durable, and the two folders are exchanged in one rename.
// A failure or a crash at any moment leaves the old pack or the new one, never a mix; a copy
// a crash left behind is removed by the next staging of the same pack.
#pragma once

#include <filesystem>
#include <string>

namespace corvana::pack {

class PackStaging {
  public:
    /// Nothing staged yet; `open` makes the copy.
    PackStaging() = default;
    PackStaging(const PackStaging&) = delete;
    PackStaging& operator=(const PackStaging&) = delete;
    /// Removes the copy unless it was swapped in.
    ~PackStaging();

    /// Makes the copy of `pack` (made when missing) for package `package`; false with a reason
    /// a person can act on when the pack cannot be written (read-only, no room, ...).
    bool open(const std::filesystem::path& pack, int package, std::string& why);
    /// Where the package's files go until the swap.
    const std::filesystem::path& folder() const { return m_staging; }
    /// Makes the package's files durable and puts the copy in the pack's place; false with a
    /// reason (a file of the package missing, ...), the pack then as it was.
    bool commit(std::string& why);

  private:
    std::filesystem::path m_pack;
    std::filesystem::path m_staging;
    int m_package = 0;
};

}  // namespace corvana::pack
