// The random source of a scene, a benchmark or a test, so it plays the same way every time:
// the draws queued in advance come first, in order; once they run out, every draw is 1, or,
// given a seed, evenly spread draws from a generator of that seed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ports.h"

namespace tilvo::app {

class ChosenDraws final : public Random {
public:
    ChosenDraws() = default;
    explicit ChosenDraws(std::uint32_t seed) : engine_(seed), seeded_(true) {}

    int draw(int n) override {
        if (onDraw) onDraw(n);
        // A seeded source plays long sessions; only a scripted one keeps what it was asked.
        if (!seeded_) ranges.push_back(n);
        if (queue.empty()) return seeded_ ? std::uniform_int_distribution<int>(1, n)(engine_) : 1;
        const int value = queue.front();
        queue.pop_front();
        if (value < 1 || value > n)
            throw std::logic_error("a chosen draw of " + std::to_string(value) + " outside 1.." +
                                   std::to_string(n));
        return value;
    }

    void script(std::initializer_list<int> values) { queue.insert(queue.end(), values); }

    std::deque<int> queue;              // the draws still to come
    std::vector<int> ranges;            // the n of every draw made, without a seed
    std::function<void(int n)> onDraw;  // runs before each draw

private:
    std::mt19937 engine_;
    bool seeded_ = false;
};

}  // namespace tilvo::app
