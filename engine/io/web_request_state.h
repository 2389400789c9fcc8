#pragma once
// What both web request transports keep of a request (the desktop's curl in web_request.cpp,
// the browser's fetch in web_request_fetch.cpp): what was asked and how it ended. Each
// transport's WebRequest::Impl derives from it and adds its own handles; web_request_front.cpp
// answers the public interface from it.
// Thread safety: main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/web_request.h"

namespace Engine {

enum class WebRequestKind { Buffer, Texture };

struct WebRequestState {
    WebRequestKind kind = WebRequestKind::Buffer;
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // name and value, as set
    bool hasContentType = false;                               // the caller set a "Content-Type"
    std::uint64_t maxBytes = 0;                                // 0: no limit
    std::filesystem::path bodyFilePath;                        // empty: the body is kept in memory

    bool sent = false;
    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    long responseCode = 0;
    std::uint64_t expectedBytes = 0;  // 0 while unknown
    std::uint64_t bodyBytes = 0;      // received so far, in memory or in the body file
    std::vector<std::uint8_t> received;
    std::shared_ptr<Texture> texture;
};

/// Ends the request with `result` and the error text (empty on success).
void Finish(WebRequestState& state, WebRequestResult result, std::string error);
/// Whether `bytes` go over the request's cap.
bool OverLimit(const WebRequestState& state, std::uint64_t bytes);
/// The error text of a body over the cap.
std::string TooLarge(const WebRequestState& state);
/// Decodes the received body into the texture and ends the request: Success, or
/// DataProcessingError when it is no image.
void DecodeTexture(WebRequestState& state);

}  // namespace Engine
