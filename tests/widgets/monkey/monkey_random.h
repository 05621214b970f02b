#pragma once

// The monkey's dice: splitmix64, the same numbers for a seed on every platform and
// library, so that a printed seed replays the same steps anywhere.

#include <QtGlobal>

namespace sv::monkey {

class MonkeyRandom {
public:
    explicit MonkeyRandom(quint64 seed) : m_state(seed) {}

    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= value < bound; 0 when bound is not positive.
    int below(int bound) { return bound > 0 ? int(next() % quint64(bound)) : 0; }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

} // namespace sv::monkey
