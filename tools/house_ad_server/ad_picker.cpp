/*
 * Filters the catalogue by weight and country, then returns everything that fits or draws one
 * creative at a time. The result points into the caller's catalogue, which must outlive it
 * unchanged.
 */
#include "tools/house_ad_server/ad_picker.h"

#include <algorithm>

namespace Tools {

std::vector<const Creative*> PickCreatives(const CreativeCatalog& catalog,
                                           const std::string& countryCode, int most,
                                           std::mt19937_64& random) {
    std::vector<const Creative*> eligible;
    for (const Creative& c : catalog.creatives) {
        if (c.weight > 0 && c.ServesCountry(countryCode)) eligible.push_back(&c);
    }
    const size_t wanted = static_cast<size_t>(std::max(0, most));
    if (eligible.size() <= wanted) return eligible;
    std::vector<const Creative*> chosen;
    while (chosen.size() < wanted) {
        long long total = 0;
        for (const Creative* c : eligible) total += c->weight;
        // Weights 5, 3 and 2 give tickets 0 to 9: ticket 6 passes the first (6 - 5 = 1) and stops
        // at the second, since 1 < 3.
        long long ticket = std::uniform_int_distribution<long long>(0, total - 1)(random);
        auto pick = eligible.begin();
        while (ticket >= (*pick)->weight) ticket -= (*pick++)->weight;
        chosen.push_back(*pick);
        eligible.erase(pick);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const Creative* a, const Creative* b) { return a->id < b->id; });
    return chosen;
}

}  // namespace Tools
