#pragma once
// Which creatives one "ad-get" lists: those that may be shown in the caller's country, all of
// them when they fit in the answer, else a draw by weight without replacement (a creative of
// weight 0 is never drawn). The chosen ones are listed in id order.
// Thread safety: pure function of its arguments; any thread.

#include <random>
#include <vector>

#include "tools/house_ad_server/creative_catalog.h"

namespace Tools {

/// Up to `most` creatives of the catalog for a caller in the country.
std::vector<const Creative*> PickCreatives(const CreativeCatalog& catalog,
                                           const std::string& countryCode, int most,
                                           std::mt19937_64& random);

}  // namespace Tools
