#pragma once
// The in-house ad server. It speaks the in-house protocol: POST <base>/<command>/?access_token=KEY
// with the JSON user record for "token", "ad-get", "ad-impression", "ad-count" and "ad-click"
// (base path "/api/v1"); GET "/json/" answers an IP-lookup record; the creatives' media are
// served under "/media/", their install pages under "/install/", statistics under
// "/admin/stats". Counts and device records go to its database when one is configured.
// Every request becomes one JSON line in the request log; faults can be switched on to test
// the client's failure paths. Listens on 127.0.0.1 unless told otherwise.
// Thread safety: Start, Stop and the destructor from one owning thread; the getters and
// SetFaults from any thread. Requests are answered on the server's own worker threads.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/house_ad_server/house_ad_server_options.h"

namespace Tools {

class HouseAdServer {
public:
    /// Base path of the protocol under the server's root.
    static constexpr const char* kApiBasePath = "/api/v1";

    explicit HouseAdServer(HouseAdServerOptions options);
    /// Stops the server if it still runs.
    ~HouseAdServer();
    HouseAdServer(const HouseAdServer&) = delete;
    HouseAdServer& operator=(const HouseAdServer&) = delete;

    /// Binds 127.0.0.1 at the configured port (0 = any free one) and starts answering; a
    /// server runs once. Returns false, with an error line in the engine log, when it cannot.
    bool Start();
    /// Stops answering, ends pending delays and slow bodies, joins the server thread.
    void Stop();

    /// The bound port; 0 before Start.
    int Port() const;
    /// "http://ADDRESS:PORT" ("https://" with TLS), where it listens.
    std::string RootUrl() const;
    /// The base of media and install links: the configured public URL, else RootUrl().
    std::string PublicUrl() const;
    /// Reads the creatives folder again and serves the new set from the next request on;
    /// requests in flight finish with the old one. Returns how many creatives it serves.
    std::size_t ReloadCreatives();
    /// Reads the configured GeoIP file again and answers from it from the next request on;
    /// false (the one in use kept) when it cannot be read.
    bool ReloadGeoIp();
    /// The GeoIP database's type and build day ("GeoLite2-City built 2027-01-01"); "" without.
    std::string GeoIpDescription() const;
    /// RootUrl() + "/api/v1", the base URL a client posts to.
    std::string ApiBaseUrl() const;

    /// The ads-info record "ad-get" answers a caller in the country on the system now (no
    /// faults applied, nothing counted); the same every time while the creatives fit in it.
    std::string AdGetAnswerFor(const std::string& countryCode, const std::string& osSystem);
    /// Replaces the active faults; requests arriving afterwards see the new ones.
    void SetFaults(const FaultSettings& faults);
    /// The request log lines written so far.
    std::vector<std::string> RequestLogLines() const;
    /// How many posts of this command were answered with success.
    int CommandCount(const std::string& command) const;
    /// The last user record registered by "token" for this device id (JSON text), if any.
    std::optional<std::string> RegisteredRecord(const std::string& deviceId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tools
