// The in-house server's answers as the game reads them: the "ad-get" ads-info record, the
// "code" of every command's answer ("token" decides on it alone) and the IP-lookup record. Any
// bytes must read without undefined behaviour, and an ads-info record that reads must write and
// read back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/json_record.h"
#include "qor/pim_ads/ad_get_data.h"
#include "qor/pim_ads/pim_ads_networking.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using QOR::Ads::AdGetData;
using QOR::Ads::PimAdsNetworking;

void ReadAdGet(const std::string& body) {
    AdGetData read;
    std::string error;
    if (!AdGetData::Read(body, read, &error)) {
        Fuzz::Check(!error.empty(), "a refused ads-info record says why", body);
        return;
    }
    Fuzz::Check(read.Ad_count() >= 0, "the show cap is never negative", body);
    const std::string written = Engine::ToJson(read);
    AdGetData again;
    Fuzz::Check(AdGetData::Read(written, again, &error), "a written ads-info record reads",
                written);
    Fuzz::Check(Engine::ToJson(again) == written, "an ads-info record reads back the same",
                written);
}

void ReadIpLookup(const std::string& body) {
    PimAdsNetworking::IpUser ip;
    if (!Engine::FromJson(body, ip)) return;
    const std::string written = Engine::ToJson(ip);
    PimAdsNetworking::IpUser again;
    Fuzz::Check(static_cast<bool>(Engine::FromJson(written, again)), "a lookup record reads back",
                written);
    Fuzz::Check(again.CountryCode() == ip.CountryCode() && again.Region() == ip.Region(),
                "a lookup record keeps its codes", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string body = Fuzz::Text(data, size);
    ReadAdGet(body);
    (void)PimAdsNetworking::AnswerCode(body);
    ReadIpLookup(body);
    return 0;
}
