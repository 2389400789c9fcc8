// Web requests in a browser, over Emscripten's fetch (the page's XMLHttpRequest), with the same
// interface, results and time limits as the desktop's curl transport.
//
// Implemented features:
//  [x] GET text/bytes/texture and POST of a raw body with request headers; only http and https.
//  [x] The desktop's time limits: no answer within connectSeconds, or fewer than
//      lowSpeedBytesPerSecond for lowSpeedSeconds, ends the request as a connection error
//      (checked by the per-frame pump against the browser's progress reports).
//  [x] HTTP status 400 and above is a protocol error with the status line; no answer at all
//      (network down, CORS refusal, abort) is a connection error.
//  [x] A cap on the body (SetMaxBytes), checked against what the server announces and sends.
//  [x] The body written to a file (SetBodyFile) once it has arrived; removed on failure.
// Limitations:
//  [ ] The browser follows redirects itself and sets its own User-Agent.
//  [ ] A body for a file is held in memory until it has arrived (the browser's fetch keeps it).
//  [ ] The browser limits the transfers at once itself (six per server); none wait here.
//  [ ] A texture body is decoded when it has arrived (as on the desktop), on the main thread.

#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/io/network_reachability.h"
#include "engine/io/web_request.h"

#include "engine/io/request_header.h"
#include "engine/media/image.h"
#include "engine/media/texture.h"

namespace Engine {

enum class WebRequestKind { Buffer, Texture };

using SteadyTime = std::chrono::steady_clock::time_point;

struct WebRequest::Impl {
    WebRequestKind kind = WebRequestKind::Buffer;
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // name, value, name, value, ...
    bool hasContentType = false;
    emscripten_fetch_t* fetch = nullptr;

    bool sent = false;
    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    long responseCode = 0;
    std::uint64_t expectedBytes = 0;
    std::uint64_t progressBytes = 0;  // reported by the browser while the body arrives
    SteadyTime sentAt{};
    SteadyTime lastProgress{};
    bool answered = false;               // headers or body bytes arrived
    std::uint64_t maxBytes = 0;          // 0: no limit
    std::filesystem::path bodyFilePath;  // empty: the body is kept in memory
    std::vector<std::uint8_t> received;
    std::shared_ptr<Texture> texture;
};

namespace {

using Impl = WebRequest::Impl;

struct NetState {
    std::vector<Impl*> inFlight;
    WebTimeouts timeouts;
};

NetState& Net() {
    static NetState state;
    return state;
}

bool HasWebScheme(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://");
}

void Finish(Impl& impl, WebRequestResult result, std::string error) {
    impl.done = true;
    impl.result = result;
    impl.error = std::move(error);
}

// Closes the browser's request (aborting it when running); its callbacks never fire after this.
void Detach(Impl& impl) {
    if (impl.fetch == nullptr) return;
    impl.fetch->userData = nullptr;
    emscripten_fetch_close(impl.fetch);
    impl.fetch = nullptr;
    std::erase(Net().inFlight, &impl);
}

void DecodeTexture(Impl& impl) {
    std::string error;
    const auto image = ImageCodec::Decode(impl.received, &error);
    if (!image) {
        Finish(impl, WebRequestResult::DataProcessingError, "Cannot decode image: " + error);
        return;
    }
    impl.texture = Texture::FromImage(*image);
    Finish(impl, WebRequestResult::Success, "");
}

std::string TooLarge(const Impl& impl) {
    return "Answer too large: over the limit of " + std::to_string(impl.maxBytes) + " bytes";
}

bool OverLimit(const Impl& impl, std::uint64_t bytes) {
    return impl.maxBytes != 0 && bytes > impl.maxBytes;
}

// Moves the arrived body into the request's file; false (nothing left behind) when it cannot.
bool WriteBodyFile(Impl& impl) {
    std::FILE* file = std::fopen(impl.bodyFilePath.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok)
        ok = std::fwrite(impl.received.data(), 1, impl.received.size(), file) ==
             impl.received.size();
    if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    impl.received.clear();
    impl.received.shrink_to_fit();
    if (!ok) {
        std::error_code error;
        std::filesystem::remove(impl.bodyFilePath, error);
    }
    return ok;
}

Impl* Owner(emscripten_fetch_t* fetch) {
    return static_cast<Impl*>(fetch->userData);
}

void Complete(emscripten_fetch_t* fetch) {
    Impl* impl = Owner(fetch);
    if (impl == nullptr) return;
    impl->responseCode = fetch->status;
    impl->received.assign(reinterpret_cast<const std::uint8_t*>(fetch->data),
                          reinterpret_cast<const std::uint8_t*>(fetch->data) + fetch->numBytes);
    const std::string statusText = fetch->statusText;
    Detach(*impl);
    if (OverLimit(*impl, impl->received.size())) {
        impl->received.clear();
        Finish(*impl, WebRequestResult::ConnectionError, TooLarge(*impl));
        return;
    }
    if (impl->responseCode == 0) {
        Finish(*impl, WebRequestResult::ConnectionError, "Could not connect to " + impl->url);
        return;
    }
    if (impl->responseCode >= 400) {
        std::string status = "HTTP " + std::to_string(impl->responseCode);
        if (!statusText.empty()) status += " " + statusText;
        Finish(*impl, WebRequestResult::ProtocolError, std::move(status));
        return;
    }
    if (impl->kind == WebRequestKind::Texture) {
        DecodeTexture(*impl);
        return;
    }
    if (!impl->bodyFilePath.empty() && !WriteBodyFile(*impl)) {
        Finish(*impl, WebRequestResult::ConnectionError,
               "Cannot write the answer to " + impl->bodyFilePath.string());
        return;
    }
    Finish(*impl, WebRequestResult::Success, "");
}

void OnProgress(emscripten_fetch_t* fetch) {
    Impl* impl = Owner(fetch);
    if (impl == nullptr) return;
    impl->answered = true;
    if (fetch->totalBytes > 0) impl->expectedBytes = fetch->totalBytes;
    if (fetch->dataOffset + fetch->numBytes > impl->progressBytes) {
        impl->progressBytes = fetch->dataOffset + fetch->numBytes;
        impl->lastProgress = std::chrono::steady_clock::now();
    }
    if (OverLimit(*impl, impl->expectedBytes) || OverLimit(*impl, impl->progressBytes)) {
        Detach(*impl);
        Finish(*impl, WebRequestResult::ConnectionError, TooLarge(*impl));
    }
}

// The desktop's curl limits, applied from the pump: what ended is collected by the caller.
std::string TimedOut(const Impl& impl, SteadyTime now, const WebTimeouts& limits) {
    using std::chrono::seconds;
    if (!impl.answered) {
        if (now - impl.sentAt > seconds(limits.connectSeconds)) {
            return "Connection timed out after " + std::to_string(limits.connectSeconds) + " s";
        }
        return "";
    }
    if (limits.lowSpeedSeconds > 0 && now - impl.lastProgress > seconds(limits.lowSpeedSeconds)) {
        return "Operation too slow: less than " + std::to_string(limits.lowSpeedBytesPerSecond) +
               " bytes/s for " + std::to_string(limits.lowSpeedSeconds) + " s";
    }
    return "";
}

}  // namespace

const char* ToString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

WebRequest::WebRequest(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

WebRequest::~WebRequest() {
    Detach(*m_impl);
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto impl = std::make_unique<Impl>();
    impl->url = std::move(url);
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(impl)));
}

std::unique_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    auto request = Get(std::move(url));
    request->m_impl->kind = WebRequestKind::Texture;
    return request;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
    auto request = Get(std::move(url));
    request->m_impl->method = "POST";
    request->m_impl->body = std::move(body);
    return request;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (m_impl->sent) {
        Log::Error("Web request: header \"" + std::string(name) + "\" set after sending");
        return;
    }
    if (!RequestHeader::IsWellFormed(name, value)) {
        Log::Error("Web request: refused malformed header \"" + std::string(name) + "\"");
        return;
    }
    m_impl->headers.emplace_back(name);
    m_impl->headers.emplace_back(value);
    m_impl->hasContentType = m_impl->hasContentType || RequestHeader::IsContentType(name);
}

void WebRequest::SetMaxBytes(std::uint64_t maxBytes) {
    if (!m_impl->sent) m_impl->maxBytes = maxBytes;
}

void WebRequest::SetBodyFile(std::filesystem::path path) {
    if (!m_impl->sent) m_impl->bodyFilePath = std::move(path);
}

void WebRequest::Send() {
    Impl& impl = *m_impl;
    if (impl.sent) return;
    impl.sent = true;
    if (!HasWebScheme(impl.url)) {
        Finish(impl, WebRequestResult::ConnectionError, "Unsupported URL: only http and https");
        return;
    }
    if (NetworkReachability::IsForcedOffline()) {
        Finish(impl, WebRequestResult::ConnectionError, "No network (offline)");
        return;
    }
    if (impl.method == "POST" && !impl.hasContentType) {
        impl.headers.emplace_back("Content-Type");
        impl.headers.emplace_back("application/json");
    }
    std::vector<const char*> headerList;
    for (const std::string& part : impl.headers) headerList.push_back(part.c_str());
    headerList.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, impl.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &Complete;
    attr.onerror = &Complete;
    attr.onprogress = &OnProgress;
    attr.userData = &impl;
    attr.requestHeaders = headerList.data();
    if (impl.method == "POST") {
        attr.requestData = impl.body.data();
        attr.requestDataSize = impl.body.size();
    }
    impl.sentAt = std::chrono::steady_clock::now();
    impl.lastProgress = impl.sentAt;
    Net().inFlight.push_back(&impl);
    // The browser copies the method, headers and body before this returns.
    impl.fetch = emscripten_fetch(&attr, impl.url.c_str());
    if (impl.fetch == nullptr) {
        std::erase(Net().inFlight, &impl);
        Finish(impl, WebRequestResult::ConnectionError, "Cannot create the request");
        return;
    }
    FrameHooks::Set("engine.io.web-requests", FramePhase::Network, [] { WebRequests::Pump(); });
}

void WebRequest::Abort() {
    if (!m_impl->sent || m_impl->done) return;
    Detach(*m_impl);
    Finish(*m_impl, WebRequestResult::ConnectionError, "Request aborted");
}

const std::string& WebRequest::Url() const {
    return m_impl->url;
}
bool WebRequest::IsDone() const {
    return m_impl->done;
}
WebRequestResult WebRequest::Result() const {
    return m_impl->result;
}
const std::string& WebRequest::Error() const {
    return m_impl->error;
}
long WebRequest::ResponseCode() const {
    return m_impl->responseCode;
}
std::uint64_t WebRequest::DownloadedBytes() const {
    return m_impl->done ? m_impl->received.size() : m_impl->progressBytes;
}

float WebRequest::DownloadProgress() const {
    if (m_impl->done) return 1.0f;
    if (m_impl->expectedBytes == 0) return 0.0f;
    const double ratio =
        static_cast<double>(m_impl->progressBytes) / static_cast<double>(m_impl->expectedBytes);
    return static_cast<float>(std::min(ratio, 1.0));
}

std::string_view WebRequest::Text() const {
    const auto& bytes = m_impl->received;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::span<const std::uint8_t> WebRequest::Data() const {
    return m_impl->received;
}

std::shared_ptr<Texture> WebRequest::DownloadedTexture() const {
    return m_impl->texture;
}

void WebRequests::Pump() {
    NetState& net = Net();
    const auto now = std::chrono::steady_clock::now();
    const std::vector<Impl*> running = net.inFlight;
    for (Impl* impl : running) {
        std::string why = TimedOut(*impl, now, net.timeouts);
        if (why.empty()) continue;
        Detach(*impl);
        Finish(*impl, WebRequestResult::ConnectionError, std::move(why));
    }
}

void WebRequests::Wait(int) {}

int WebRequests::InFlight() {
    return static_cast<int>(Net().inFlight.size());
}

void WebRequests::SetTimeouts(const WebTimeouts& timeouts) {
    Net().timeouts = timeouts;
}

WebTimeouts WebRequests::Timeouts() {
    return Net().timeouts;
}

// The browser decides which certificates it trusts.
void WebRequests::SetTrustedCaFile(std::string) {}

}  // namespace Engine
