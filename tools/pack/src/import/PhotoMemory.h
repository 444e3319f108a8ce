// The memory photos being decoded at once may take together. A decoder asks for its share once
// the header has told it the size; a share larger than what is free waits until the others are
// done, and one photo alone is always let through, so large photos go one at a time whatever
// the job count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace corvana::pack {

/// What the import lets its photos take at once on the desktop.
inline constexpr std::int64_t kPhotoMemoryBytes = 1'500'000'000;

class PhotoMemory {
  public:
    /// Memory held until it is destroyed or given back; movable, empty by default.
    class Share {
      public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share() { release(); }
        void release();
        std::int64_t bytes() const { return m_bytes; }

      private:
        friend class PhotoMemory;
        Share(PhotoMemory* memory, std::int64_t bytes) : m_memory(memory), m_bytes(bytes) {}
        PhotoMemory* m_memory = nullptr;
        std::int64_t m_bytes = 0;
    };

    explicit PhotoMemory(std::int64_t limit = kPhotoMemoryBytes) : m_limit(limit) {}

    /// Waits until `bytes` fit beside the shares held, or until none is held.
    Share take(std::int64_t bytes);
    /// The most that was ever held at once.
    std::int64_t peak() const;

  private:
    void give(std::int64_t bytes);

    const std::int64_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::int64_t m_held = 0;
    std::int64_t m_peak = 0;
};

}  // namespace corvana::pack
