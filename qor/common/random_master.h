#pragma once
// QOR::Common::RandomMaster: percentage and weighted random choices and picks from lists, and
// RandomNoRepeat, which draws every item of a set once before repeating any.
// All draws come from the engine's random generator (seedable). Thread safety: main thread only.

#include <algorithm>
#include <vector>

#include "engine/core/random.h"

namespace QOR::Common {

class RandomMaster {
public:
    /// True when a float drawn in [0, 100] is below `rate` (a percentage).
    static bool RandomRate(float rate);
    /// Index of a weighted choice among percentage weights (not normalised); the number of weights
    /// when the draw falls above their sum.
    static int RandomRate(const std::vector<float>& listRate);
    /// Weighted choice from an already drawn value in [0, 100] (the rule RandomRate applies).
    static int WeightedIndex(const std::vector<float>& listRate, float draw);
    /// An integer in [start, end) not in `excepts`; `start` when every value is excluded.
    static int RandomRangeExcept(int start, int end, const std::vector<int>& excepts);
    /// The element at a random index; T's default value for an empty list.
    template <class T>
    static T RandomInList(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[Engine::Random::Range(0, static_cast<int>(list.size()))];
    }
};

/// Draws items without repeating until every item of the set has been drawn once.
template <class T>
class RandomNoRepeat {
public:
    /// Copies the set; it must not be empty (an empty set draws T's default value).
    explicit RandomNoRepeat(std::vector<T> items)
        : listRandom(std::move(items)), ListTemp(listRandom) {}

    /// The next item of the current pass; a new pass starts once every item was drawn.
    T Random() {
        if (listRandom.empty()) return T{};
        if (ListTemp.empty()) ListTemp = listRandom;
        T item = RandomMaster::RandomInList(ListTemp);
        ListTemp.erase(std::find(ListTemp.begin(), ListTemp.end(), item));
        return item;
    }

    /// The full set.
    const std::vector<T>& ListRandom() const { return listRandom; }

private:
    std::vector<T> listRandom;

public:
    /// The items not drawn yet in the current pass.
    std::vector<T> ListTemp;
};

}  // namespace QOR::Common
