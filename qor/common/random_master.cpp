/*
 * Makes percentage, weighted and exclusion draws from the engine's random generator, with the
 * weighted rule kept apart from its draw so that a given value always yields the same index.
 */
#include "qor/common/random_master.h"

namespace QOR::Common {

bool RandomMaster::RandomRate(float rate) {
    return Engine::Random::Range(0.0f, 100.0f) < rate;
}

int RandomMaster::RandomRate(const std::vector<float>& listRate) {
    return WeightedIndex(listRate, Engine::Random::Range(0.0f, 100.0f));
}

int RandomMaster::WeightedIndex(const std::vector<float>& listRate, float draw) {
    float lower = 0;
    for (std::size_t i = 0; i < listRate.size(); ++i) {
        float upper = lower + listRate[i];
        // Each weight owns a half-open slice after the previous ones. With weights 20 and 30, a
        // draw of 35 falls in [20, 50) and gives index 1, while 70 gives 2, the list's size. A
        // zero weight has an empty slice and is never chosen.
        if (lower <= draw && draw < upper) return static_cast<int>(i);
        lower = upper;
    }
    return static_cast<int>(listRate.size());
}

int RandomMaster::RandomRangeExcept(int start, int end, const std::vector<int>& excepts) {
    // A range with no allowed value would loop for ever: answer `start` instead.
    bool anyAllowed = false;
    for (int value = start; value < end && !anyAllowed; ++value) {
        anyAllowed = std::find(excepts.begin(), excepts.end(), value) == excepts.end();
    }
    if (!anyAllowed) return start;
    // Drawing again until a value is allowed keeps the allowed values equally likely.
    while (true) {
        int value = Engine::Random::Range(start, end);
        if (std::find(excepts.begin(), excepts.end(), value) == excepts.end()) return value;
    }
}

}  // namespace QOR::Common
