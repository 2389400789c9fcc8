// The web requests' interface over either transport (see web_request_state.h): the factories,
// the settings made before sending, the checks every request passes before its transfer, and
// what a request tells about how it ended.

#include <algorithm>
#include <cctype>

#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/io/network_reachability.h"
#include "engine/io/request_header.h"
#include "engine/io/web_request_state.h"
#include "engine/media/image.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

bool HasWebScheme(std::string_view url) {
    std::string lower(url.substr(0, 8));
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

// Does not check for an earlier end, so a second call would overwrite the first result. Callers
// stop the transfer first, or return early once the request is done.
void Finish(WebRequestState& state, WebRequestResult result, std::string error) {
    state.done = true;
    state.result = result;
    state.error = std::move(error);
}

// The cap itself is allowed: with maxBytes 100, a body of 100 bytes passes and 101 is over.
bool OverLimit(const WebRequestState& state, std::uint64_t bytes) {
    return state.maxBytes != 0 && bytes > state.maxBytes;
}

std::string TooLarge(const WebRequestState& state) {
    return "Answer too large: over the limit of " + std::to_string(state.maxBytes) + " bytes";
}

void DecodeTexture(WebRequestState& state) {
    std::string error;
    const auto image = ImageCodec::Decode(state.received, &error);
    if (!image) {
        Finish(state, WebRequestResult::DataProcessingError, "Cannot decode image: " + error);
        return;
    }
    // `received` is left as it is, so Data still returns the encoded image beside the texture.
    state.texture = Texture::FromImage(*image);
    Finish(state, WebRequestResult::Success, "");
}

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

// The url is not checked here; an unsupported one ends the request as a ConnectionError in Send.
std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    std::unique_ptr<WebRequest> request(new WebRequest());
    request->State().url = std::move(url);
    return request;
}

std::unique_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    auto request = Get(std::move(url));
    request->State().kind = WebRequestKind::Texture;
    return request;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
    auto request = Get(std::move(url));
    request->State().method = "POST";
    request->State().body = std::move(body);
    return request;
}

// A refused header is only logged; the request can still be sent without it. Setting a name twice
// appends a second entry instead of replacing the first.
void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    WebRequestState& state = State();
    if (state.sent) {
        Log::Error("Web request: header \"" + std::string(name) + "\" set after sending");
        return;
    }
    if (!RequestHeader::IsWellFormed(name, value)) {
        Log::Error("Web request: refused malformed header \"" + std::string(name) + "\"");
        return;
    }
    state.headers.emplace_back(name, value);
    // Stays true once set, which keeps the browser's StartTransfer from adding its
    // application/json default to a POST.
    state.hasContentType = state.hasContentType || RequestHeader::IsContentType(name);
}

// Ignored without a log line after sending, so the cap cannot change under a running transfer.
void WebRequest::SetMaxBytes(std::uint64_t maxBytes) {
    if (!State().sent) State().maxBytes = maxBytes;
}

void WebRequest::SetBodyFile(std::filesystem::path path) {
    if (!State().sent) State().bodyFilePath = std::move(path);
}

// Works once per request. `sent` is set before the checks, so a refused request cannot be retried,
// and IsDone may already be true when this returns.
void WebRequest::Send() {
    WebRequestState& state = State();
    if (state.sent) return;
    state.sent = true;
    if (!HasWebScheme(state.url)) {
        Finish(state, WebRequestResult::ConnectionError, "Unsupported URL: only http and https");
        return;
    }
    if (NetworkReachability::IsForcedOffline()) {
        Finish(state, WebRequestResult::ConnectionError, "No network (offline)");
        return;
    }
    StartTransfer();
    // Under a key, so sending again (or after the hooks were cleared) keeps exactly one pump.
    FrameHooks::Set("engine.io.web-requests", FramePhase::Network, [] { WebRequests::Pump(); });
}

// The transfer stops before Finish so that no late browser callback can replace this result. An
// unsent request is untouched and can still be sent.
void WebRequest::Abort() {
    if (!State().sent || State().done) return;
    StopTransfer();
    Finish(State(), WebRequestResult::ConnectionError, "Request aborted");
}

const std::string& WebRequest::Url() const {
    return State().url;
}
bool WebRequest::IsDone() const {
    return State().done;
}
WebRequestResult WebRequest::Result() const {
    return State().result;
}
const std::string& WebRequest::Error() const {
    return State().error;
}
long WebRequest::ResponseCode() const {
    return State().responseCode;
}
// Uses the counter, not the size of `received`, which is emptied once the body is in a file.
std::uint64_t WebRequest::DownloadedBytes() const {
    return State().bodyBytes;
}

// An ended request reports 1 even when it failed, and an unknown size reports 0. Otherwise 50 of
// 200 bytes gives 0.25, and more bytes than announced stay at 1.
float WebRequest::DownloadProgress() const {
    const WebRequestState& state = State();
    if (state.done) return 1.0f;
    if (state.expectedBytes == 0) return 0.0f;
    const double ratio =
        static_cast<double>(state.bodyBytes) / static_cast<double>(state.expectedBytes);
    return static_cast<float>(std::min(ratio, 1.0));
}

// The view borrows the request's buffer: it must not outlive the request, and it has no
// terminating zero.
std::string_view WebRequest::Text() const {
    const auto& bytes = State().received;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::span<const std::uint8_t> WebRequest::Data() const {
    return State().received;
}

// Null until an image was decoded; the shared pointer keeps the texture alive after the request is
// gone.
std::shared_ptr<Texture> WebRequest::DownloadedTexture() const {
    return State().texture;
}

}  // namespace Engine
