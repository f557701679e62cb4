// Draws chosen in advance, then draws from a generator of a fixed seed: a scene, a benchmark or
// a test plays the same way every time.
#pragma once

#include <deque>
#include <random>

#include "platform/ports.h"

namespace tilvo::app {

class ChosenDraws final : public Random {
public:
    explicit ChosenDraws(unsigned seed = 20261214) : engine_(seed) {}

    int draw(int n) override {
        if (draws.empty()) return std::uniform_int_distribution<int>(1, n)(engine_);
        const int v = draws.front();
        draws.pop_front();
        return v <= n ? v : 1;
    }
    std::deque<int> draws;

private:
    std::mt19937 engine_;
};

}  // namespace tilvo::app
