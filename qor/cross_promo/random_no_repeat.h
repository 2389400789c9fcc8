#pragma once
// RandomNoRepeat<T>: draws items from a fixed pool without repeating one until the pool is used
// up; then a new pass begins. An empty pool draws "no item" (a default T) instead of refilling
// for ever.
// Thread safety: main thread only (it draws from the engine's random generator).

#include <algorithm>
#include <vector>

#include "engine/core/random.h"

namespace CrossPromoDetail {

template <class T>
class RandomNoRepeat {
public:
    /// Copies the source into the pool and into the first pass.
    explicit RandomNoRepeat(std::vector<T> source)
        : listRandom(std::move(source)), listTemp(listRandom) {}

    /// The items not yet drawn in this pass.
    const std::vector<T>& ListTemp() const { return listTemp; }
    void SetListTemp(std::vector<T> value) { listTemp = std::move(value); }

    /// The next item: a new pass when this one is used up; no item from an empty pool.
    T Random() {
        if (listRandom.empty()) return T{};
        if (listTemp.empty()) listTemp = listRandom;
        T drawn = RandomInList(listTemp);
        listTemp.erase(std::find(listTemp.begin(), listTemp.end(), drawn));
        return drawn;
    }

    /// An element at a random index, or no item for an empty list.
    static T RandomInList(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(
            Engine::Random::Range(0, static_cast<int>(list.size())))];
    }

private:
    const std::vector<T> listRandom;
    std::vector<T> listTemp;
};

}  // namespace CrossPromoDetail
