#pragma once
// How the server listens: limits that keep a few slow or greedy clients from starving the
// others, and the files of its TLS certificate.
// Thread safety: plain values.

#include <string>

namespace Tools {

/// How long a request may take to arrive and how many connections one client may hold.
struct ConnectionLimits {
    int headerTimeoutMs = 10000;       // request line and headers (and a TLS handshake)
    int bodyTimeoutMs = 30000;         // the body, counted from the end of the headers
    int writeTimeoutMs = 10000;        // each write of an answer
    int keepAliveTimeoutMs = 1000;     // an idle kept-alive connection is closed after this
    int maxConnectionsPerClient = 16;  // open connections from one address; more get 429
    int workerThreads = 64;            // connections served at once, all clients together
};

/// Certificate chain and private key files (PEM) for serving TLS; both empty for plain HTTP.
struct TlsFiles {
    std::string certificateFile;
    std::string privateKeyFile;
};

}  // namespace Tools
