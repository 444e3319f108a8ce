/*
 * Keeps the sum of the shares held under one mutex: take blocks until its bytes fit, and a Share
 * gives them back when released or destroyed.
 */
#include "PhotoMemory.h"

#include <algorithm>
#include <utility>

namespace corvana::pack {

PhotoMemory::Share::Share(Share&& other) noexcept
    : m_memory(std::exchange(other.m_memory, nullptr)), m_bytes(std::exchange(other.m_bytes, 0)) {}

PhotoMemory::Share& PhotoMemory::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        release();
        m_memory = std::exchange(other.m_memory, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

void PhotoMemory::Share::release() {
    if (m_memory) m_memory->give(m_bytes);
    m_memory = nullptr;
    m_bytes = 0;
}

PhotoMemory::Share PhotoMemory::take(std::int64_t bytes) {
    std::unique_lock lock(m_mutex);
    // With a limit of 1,500 MB and 1,200 held, a request for 400 waits; once nothing is held, even
    // one above the limit passes instead of waiting for ever.
    m_freed.wait(lock, [&] { return m_held == 0 || m_held + bytes <= m_limit; });
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    return Share(this, bytes);
}

std::int64_t PhotoMemory::peak() const {
    const std::lock_guard lock(m_mutex);
    return m_peak;
}

void PhotoMemory::give(std::int64_t bytes) {
    {
        const std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }
    // Wakes all waiters, since they may want different sizes and one woken alone might still not
    // fit.
    m_freed.notify_all();
}

}  // namespace corvana::pack
