// Web requests in a browser, over Emscripten's fetch (the page's XMLHttpRequest): the transport
// under the interface of web_request_front.cpp, with the same results and time limits as the
// desktop's curl transport.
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

#include "engine/io/web_request_state.h"

namespace Engine {

using SteadyTime = std::chrono::steady_clock::time_point;

// The browser transport's side of a request.
struct WebRequest::Impl : WebRequestState {
    emscripten_fetch_t* fetch = nullptr;
    SteadyTime sentAt{};
    SteadyTime lastProgress{};
    bool answered = false;  // headers or body bytes arrived
};

namespace {

using Impl = WebRequest::Impl;

struct NetState {
    std::vector<Impl*> inFlight;
    WebTimeouts timeouts;
};

// One per process, like the browser's fetch it drives.
NetState& Net() {
    static NetState state;
    return state;
}

// Closes the browser's request (aborting it when running); its callbacks never fire after this.
void Detach(Impl& impl) {
    if (impl.fetch == nullptr) return;
    impl.fetch->userData = nullptr;
    emscripten_fetch_close(impl.fetch);
    impl.fetch = nullptr;
    std::erase(Net().inFlight, &impl);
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
    impl->bodyBytes = impl->received.size();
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
    if (fetch->dataOffset + fetch->numBytes > impl->bodyBytes) {
        impl->bodyBytes = fetch->dataOffset + fetch->numBytes;
        impl->lastProgress = std::chrono::steady_clock::now();
    }
    if (OverLimit(*impl, impl->expectedBytes) || OverLimit(*impl, impl->bodyBytes)) {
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

WebRequest::WebRequest() : m_impl(std::make_unique<Impl>()) {}

WebRequest::~WebRequest() {
    Detach(*m_impl);
}

WebRequestState& WebRequest::State() {
    return *m_impl;
}
const WebRequestState& WebRequest::State() const {
    return *m_impl;
}

void WebRequest::StartTransfer() {
    Impl& impl = *m_impl;
    if (impl.method == "POST" && !impl.hasContentType) {
        impl.headers.emplace_back("Content-Type", "application/json");
    }
    std::vector<const char*> headerList;
    for (const auto& [name, value] : impl.headers) {
        headerList.push_back(name.c_str());
        headerList.push_back(value.c_str());
    }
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
}

void WebRequest::StopTransfer() {
    Detach(*m_impl);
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
