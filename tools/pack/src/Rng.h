// The pack's own deterministic random numbers: xoshiro256** seeded through splitmix64, so the
// same seed gives the same pack on every machine and with any number of threads.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace corvana::pack {

class Rng {
  public:
    /// Seeded by a list of numbers (seed, package, level, image, ...); order matters.
    explicit Rng(std::initializer_list<std::uint64_t> parts) {
        std::uint64_t x = 0x9e3779b97f4a7c15ull;
        for (std::uint64_t part : parts) x = splitmix(x ^ part);
        for (std::uint64_t& s : m_state) s = x = splitmix(x);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    /// Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    /// Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    /// Uniform integer in [lo, hi], both inclusive.
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return unit() < p; }

  private:
    static std::uint64_t splitmix(std::uint64_t x) {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t m_state[4];
};

}  // namespace corvana::pack
