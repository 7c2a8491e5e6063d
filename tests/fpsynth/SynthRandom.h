#pragma once

#include <cmath>
#include <cstdint>

namespace fpsynth {

// A small deterministic generator (splitmix64), the same numbers on every platform.
class SynthRandom
{
public:
    // The seed is scrambled first: neighbouring seeds must not give shifted copies of one stream.
    explicit SynthRandom(std::uint64_t seed) : m_state(mix(seed ^ 0x632BE59BD9B4E019ull)) {}

    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z = z ^ (z >> 31);
        z = (z ^ (z >> 29)) * 0xBF58476D1CE4E5B9ull;
        return z ^ (z >> 32);
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(uniform() * n); }
    double gaussian()
    {
        const double u1 = std::max(uniform(), 1e-12), u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    }

private:
    std::uint64_t m_state;
};

} // namespace fpsynth
