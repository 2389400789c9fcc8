#pragma once
// Local in-house ad server for development and tests. It listens on 127.0.0.1 only and speaks
// the in-house protocol: POST <base>/<command>/?access_token=KEY with the JSON user record for
// "token", "ad-get", "ad-impression", "ad-count" and "ad-click" (base path "/api/v1"); GET
// "/json/" answers an IP-lookup record; the sample creatives' media are served under "/media/".
// Every request becomes one JSON line in the request log; faults can be switched on to test
// the client's failure paths.
// Thread safety: Start, Stop and the destructor from one owning thread; the getters and
// SetFaults from any thread. Requests are answered on the server's own worker threads.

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
    /// "http://127.0.0.1:PORT".
    std::string RootUrl() const;
    /// RootUrl() + "/api/v1", the base URL a client posts to.
    std::string ApiBaseUrl() const;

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
