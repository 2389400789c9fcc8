/*
 * Decides from fixed settings and one random generator whether an ad load fills or fails, and
 * keeps the changing state that the SDK and its ads share. The settings are const and read without
 * a lock, while the generator, ids, presenter pointer, configuration, meta-data and screen size
 * are used under one mutex. That mutex is not recursive, so a method holding it must not call
 * another that locks. Configuration and meta-data go out as copies, which stay valid once the lock
 * is released.
 */
#include "services/ad_network/ad_network_core.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "services/ad_network/sample_unit_ids.h"

namespace Services::Ads {

// The other initialisers read m_settings, not the moved-from parameter, so m_settings must stay
// declared before them in the class. A non-zero seed makes the draws repeatable; 0 seeds from the
// clock.
AdNetworkCore::AdNetworkCore(AdNetworkSettings settings)
    : m_settings(std::move(settings)),
      m_random(m_settings.seed != 0
                   ? m_settings.seed
                   : static_cast<std::uint32_t>(
                         std::chrono::steady_clock::now().time_since_epoch().count())),
      m_builtIn(m_settings.headlessAuto),
      m_screenWidth(m_settings.screenWidth),
      m_screenHeight(m_settings.screenHeight) {}

std::optional<AdError> AdNetworkCore::DrawLoad(AdFormat format, const std::string& unitId) {
    if (unitId.empty()) {
        return AdError{static_cast<int>(AdErrorCode::InvalidRequest),
                       "Invalid request: the ad unit id is empty."};
    }
    const FillBehaviour b = m_settings.BehaviourFor(format, unitId);
    std::lock_guard lock(m_mutex);
    // The draw lies in [0, 1), so a rate of 1 fills every time and 0 never does; at 0.25 a draw of
    // 0.2 fills and 0.25 fails.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
    if (draw < b.fillRate) return std::nullopt;
    return AdError{b.errorCode, b.errorMessage};
}

ResponseInfo AdNetworkCore::NewResponseInfo() {
    std::lock_guard lock(m_mutex);
    // Two 32-bit values print as 16 hex digits, which fit the buffer with their terminator.
    char id[24];
    std::snprintf(id, sizeof id, "%08x%08x", static_cast<unsigned>(m_random()),
                  static_cast<unsigned>(m_random()));
    const std::string adapter = m_settings.adapters.empty() ? "SpAds.Mediation.HouseAdapter"
                                                            : m_settings.adapters.front().className;
    return ResponseInfo{id, adapter};
}

int AdNetworkCore::NextId() {
    std::lock_guard lock(m_mutex);
    return ++m_lastId;
}

// The lock covers only the choice of presenter; the reference is used after it is released, so a
// presenter that was set must outlive such use.
AdOverlayPresenter& AdNetworkCore::Presenter() {
    std::lock_guard lock(m_mutex);
    return m_presenter != nullptr ? *m_presenter : m_builtIn;
}

void AdNetworkCore::SetPresenter(AdOverlayPresenter* presenter) {
    std::lock_guard lock(m_mutex);
    m_presenter = presenter;
}

RequestConfiguration AdNetworkCore::GetRequestConfiguration() const {
    std::lock_guard lock(m_mutex);
    return m_requestConfiguration;
}

void AdNetworkCore::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(m_mutex);
    m_requestConfiguration = configuration;
}

bool AdNetworkCore::ChildDirected() const {
    std::lock_guard lock(m_mutex);
    if (m_requestConfiguration.IsChildDirected()) return true;
    // One network is enough, and only the exact text "true" counts.
    for (const auto& [network, values] : m_metaData) {
        const auto found = values.find("is_child_directed");
        if (found != values.end() && found->second == "true") return true;
    }
    return false;
}

void AdNetworkCore::SetMetaData(const std::string& network, const std::string& key,
                                const std::string& value) {
    std::lock_guard lock(m_mutex);
    m_metaData[network][key] = value;
}

std::map<std::string, std::string> AdNetworkCore::MetaData(const std::string& network) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_metaData.find(network);
    return found == m_metaData.end() ? std::map<std::string, std::string>{} : found->second;
}

void AdNetworkCore::SetScreenSize(int width, int height) {
    std::lock_guard lock(m_mutex);
    m_screenWidth = width;
    m_screenHeight = height;
}

std::pair<int, int> AdNetworkCore::BannerPixels(const AdSize& size) const {
    std::lock_guard lock(m_mutex);
    const double density = m_settings.density > 0 ? m_settings.density : 1.0;
    if (!size.fullWidth) {
        return {static_cast<int>(std::lround(size.width * density)),
                static_cast<int>(std::lround(size.height * density))};
    }
    // The smart banner spans the screen; its height follows the screen's height in dp.
    const double heightDp = m_screenHeight / density;
    // A 1920-pixel-high screen at density 3 is 640 dp high, which gives a 50 dp banner, 150 pixels
    // high. Exactly 400 dp still gives 32, and exactly 720 still gives 50.
    const int bannerDp = heightDp <= 400 ? 32 : heightDp <= 720 ? 50 : 90;
    return {m_screenWidth, static_cast<int>(std::lround(bannerDp * density))};
}

}  // namespace Services::Ads
