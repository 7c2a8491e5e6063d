#pragma once

#include <cmath>
#include <cstdint>

namespace fpsynth2 {

// xorshift128+, seeded through a 64-bit hash: small, fast and the same on every platform.
class PhaseRandom
{
public:
    explicit PhaseRandom(std::uint64_t seed)
    {
        m_a = hash(seed + 0x1234567ull);
        m_b = hash(m_a ^ 0xA5A5A5A5DEADBEEFull) | 1;
    }
    static std::uint64_t hash(std::uint64_t x)
    {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        return x ^ (x >> 33);
    }
    std::uint64_t next()
    {
        std::uint64_t s1 = m_a;
        const std::uint64_t s0 = m_b;
        m_a = s0;
        s1 ^= s1 << 23;
        m_b = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
        return m_b + s0;
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Sum of four uniforms: a cheap, bounded bell curve with unit variance.
    double bell() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * std::sqrt(3.0); }

private:
    std::uint64_t m_a, m_b;
};

} // namespace fpsynth2
