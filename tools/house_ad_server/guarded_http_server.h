#pragma once
// An httplib server that a few clients cannot starve: every request must arrive within a
// deadline (one for the request line and headers, one for the body), each client address may
// hold only so many connections at once, and the worker pool outnumbers that cap, so held or
// dripping connections are cut off and refused while others are still answered. A connection
// ends after an answer to a request that may not have been read whole, so its remaining bytes
// are never taken for a request. Optionally it speaks TLS itself (OpenSSL), with the handshake
// under the header deadline too. The error handler is its own: do not replace it.
// Thread safety: configure before listening; connections are served on the pool's workers.

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tools/house_ad_server/connection_limits.h"

namespace Tools {

class GuardedHttpServer : public httplib::Server {
public:
    /// Called (on a worker) for each connection refused because its client holds too many.
    using RefusalLogger = std::function<void(const std::string& remoteAddress)>;

    explicit GuardedHttpServer(ConnectionLimits limits);
    ~GuardedHttpServer() override;

    /// "" when the certificate and key load and match, else why not.
    static std::string CheckTlsFiles(const TlsFiles& files);
    /// Serves TLS with these files from now on; false (and error text) when they do not load.
    bool UseTls(const TlsFiles& files, std::string& error);
    /// Whether UseTls succeeded.
    bool ServesTls() const { return m_tls != nullptr; }
    void SetRefusalLogger(RefusalLogger logger) { m_refusalLogger = std::move(logger); }
    /// After binding: lets the kernel queue as many new connections as it allows. The library
    /// listens with a backlog of 5, and a burst of connections beyond it loses handshakes,
    /// which clients see as connections closed without an answer.
    void WidenListenBacklog();

private:
    struct TlsContext;

    bool process_and_close_socket(socket_t sock) override;
    void Serve(socket_t sock);
    bool Admit(const std::string& remote);
    void Release(const std::string& remote);

    ConnectionLimits m_limits;
    std::unique_ptr<TlsContext> m_tls;
    RefusalLogger m_refusalLogger;
    std::mutex m_clientsMutex;
    std::map<std::string, int> m_openByClient;
};

}  // namespace Tools
