#pragma once
// Web requests over HTTP(S): GET for text, bytes or an image texture, POST of a raw body with
// request headers. A request runs inside the engine once sent; the engine pumps every request
// in flight once per frame in the Network phase (WebRequests::Pump, registered as a frame hook
// by the first Send) and callers poll IsDone() from routines.
// Destroying a request aborts its transfer. TLS certificates are verified; a request that
// cannot connect in time, or whose server goes quiet, ends as a connection error. At most
// WebRequests::kMaxTransfers requests transfer at once; later ones wait their turn in order.
// A body can be capped (SetMaxBytes) and streamed to a file instead of memory (SetBodyFile).
// Thread safety: main thread only (the thread that calls WebRequests::Pump).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class Texture;
struct WebRequestState;

/// How a request ended.
enum class WebRequestResult {
    InProgress,           // not sent, or not done yet
    Success,              // an answer below HTTP 400 arrived (and, for textures, decoded)
    ConnectionError,      // no connection, name lookup, TLS, time-out, abort
    ProtocolError,        // the server answered with HTTP status 400 or above
    DataProcessingError,  // the answer arrived but could not be turned into the result
};

/// Display name of a result ("Success", "ConnectionError", ...).
const char* ToString(WebRequestResult result);

class WebRequest {
public:
    /// A GET whose body is read as text or bytes.
    static std::unique_ptr<WebRequest> Get(std::string url);
    /// A GET whose body is decoded (PNG or JPEG) into a texture.
    static std::unique_ptr<WebRequest> GetTexture(std::string url);
    /// A POST of a raw body, sent as "application/json" unless SetRequestHeader gives another
    /// "Content-Type".
    static std::unique_ptr<WebRequest> Post(std::string url, std::string body);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    /// Aborts the transfer when still running.
    ~WebRequest();

    /// Adds a request header before Send; names or values with line breaks are refused.
    void SetRequestHeader(std::string_view name, std::string_view value);
    /// Before Send: a body announced or received beyond maxBytes ends the request as a
    /// connection error "Answer too large: ..." as soon as that is known (0: no limit).
    void SetMaxBytes(std::uint64_t maxBytes);
    /// Before Send: the body is written to this file as it arrives, never held whole in memory
    /// (Text and Data stay empty). The file is synced when the request succeeds and removed
    /// when it does not (failure, abort, destruction while running).
    void SetBodyFile(std::filesystem::path path);
    /// Starts the transfer (or queues it behind kMaxTransfers others); it progresses with each
    /// WebRequests::Pump. Once only.
    void Send();
    /// Stops the transfer; the request ends as a connection error "Request aborted".
    void Abort();

    /// The URL as given.
    const std::string& Url() const;
    /// True once the request has ended, in whatever way.
    bool IsDone() const;
    /// How it ended (InProgress until done).
    WebRequestResult Result() const;
    /// What went wrong (empty on success).
    const std::string& Error() const;
    /// The HTTP status code (0 when no answer arrived).
    long ResponseCode() const;
    /// Fraction of the body received, 0..1 (0 while the length is unknown); 1 once done.
    float DownloadProgress() const;
    /// Body bytes received so far (in memory or in the body file).
    std::uint64_t DownloadedBytes() const;
    /// The response body as text.
    std::string_view Text() const;
    /// The response body as bytes.
    std::span<const std::uint8_t> Data() const;
    /// The decoded texture of a GetTexture request on success; null otherwise.
    std::shared_ptr<Texture> DownloadedTexture() const;

    struct Impl;

private:
    // The transport (the desktop's curl or the browser's fetch) makes its Impl, keeps it in
    // flight and says how it ended; web_request_front.cpp is the rest of this interface.
    WebRequest();
    WebRequestState& State();
    const WebRequestState& State() const;
    /// Starts or queues the transfer of a request that passed the checks of Send.
    void StartTransfer();
    /// Stops a transfer still running (and drops what it wrote).
    void StopTransfer();

    std::unique_ptr<Impl> m_impl;
};

/// Time limits applied to requests sent from now on.
struct WebTimeouts {
    long connectSeconds = 15;         // to establish the connection (TLS included)
    long lowSpeedBytesPerSecond = 1;  // slower than this for lowSpeedSeconds ends the request
    long lowSpeedSeconds = 30;
};

/// The engine side of all requests in flight.
class WebRequests {
public:
    /// Requests transferring at once; the rest wait, without a connection, in sending order.
    static constexpr int kMaxTransfers = 12;
    /// Moves every request in flight forward without blocking; completes those that ended.
    static void Pump();
    /// Blocks up to timeoutMs for network activity (for loops without frames, e.g. tools).
    static void Wait(int timeoutMs);
    /// Number of requests sent and not yet done (transferring or waiting their turn).
    static int InFlight();
    /// Sets the limits for requests sent from now on.
    static void SetTimeouts(const WebTimeouts& timeouts);
    /// The limits in use.
    static WebTimeouts Timeouts();
    /// Trusts the certificates (PEM) of this file, with the system's folder of certificates,
    /// for requests sent from now on; "" goes back to the system's only. For tests against a
    /// server with a test certificate; the browser keeps its own trust and ignores it.
    static void SetTrustedCaFile(std::string path);
};

}  // namespace Engine
