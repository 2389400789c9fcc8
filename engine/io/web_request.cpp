// Web requests on the desktop over libcurl's multi interface, pumped once per frame: the
// transport under the interface of web_request_front.cpp.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "engine/io/curl_library.h"
#include "engine/io/web_request_state.h"

namespace Engine {

// The curl transport's side of a request.
struct WebRequest::Impl : WebRequestState {
    std::string statusLine;             // the last response's, for a protocol error
    curl_slist* curlHeaders = nullptr;  // the headers as curl sends them
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;  // the body went, or was announced, over maxBytes
    std::FILE* bodyFile = nullptr;
    bool bodyFileFailed = false;  // a write to the body file failed

    // Waiting for a transfer slot (see WebRequests::kMaxTransfers), and where in the queue.
    bool queued = false;
    std::list<Impl*>::iterator queuedAt;

    ~Impl() {
        if (curlHeaders != nullptr) Curl()->slist_free_all(curlHeaders);  // made by an opened curl
        if (bodyFile != nullptr) std::fclose(bodyFile);
    }
};

namespace {

using Impl = WebRequest::Impl;

// Every curl handle lives on the main thread; the multi handle is made with the first transfer
// (curl is opened then: a run that sends nothing never loads it) and kept for the life of the
// process so requests destroyed during static teardown still find it. At most
// kMaxTransfers requests have a curl handle at a time; the others wait in order, holding no
// handle, so the work of one pump stays bounded however many requests were sent. Adding and
// removing a request is constant time (a count and a list position kept in the request).
struct NetState {
    CURLM* multi = nullptr;
    int transfers = 0;  // requests with a curl handle in the multi handle
    std::list<Impl*> waiting;
    WebTimeouts timeouts;
    std::string trustedCaFile;  // "" : the system's certificates only
    // Body bytes received over all requests, never reset; Pump compares two readings to see
    // whether data is still flowing.
    std::uint64_t receivedTotal = 0;
};

// One per process and never freed: a request still alive at exit leaves its lists from its
// destructor, which may run after the statics made later than it have gone.
NetState& Net() {
    static NetState* state = new NetState;
    return *state;
}

// A large body written page by page spends most of its time in page faults; huge pages cut
// their number by 512. Only the 2 MB-aligned middle of the buffer can use them.
void AdviseHugePages(std::uint8_t* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = 2u << 20;
    // Buffers under 8 MB are left on ordinary pages.
    if (bytes < 4 * kHuge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end down to 2 MB. A 10 MB buffer at address 3 MB gives 4 MB
    // to 12 MB, so 8 MB of it is advised.
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

std::size_t StoreBody(Impl* impl, char* data, std::size_t bytes);

// curl's write callback: an exception must not cross curl's C frames, so running out of memory
// for a body ends the transfer (curl reports a write error) instead of the process.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    try {
        return StoreBody(static_cast<Impl*>(user), data, size * count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Returning fewer bytes than given makes curl end the transfer with a write error.
std::size_t StoreBody(Impl* impl, char* data, std::size_t bytes) {
    if (impl->bodyBytes == 0 && impl->expectedBytes == 0) {
        curl_off_t length = -1;
        Curl()->easy_getinfo(impl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0) {
            impl->expectedBytes = static_cast<std::uint64_t>(length);
            if (OverLimit(*impl, impl->expectedBytes)) {
                impl->tooLarge = true;
                return 0;
            }
            // Reserving up front keeps a large download from being copied as it grows.
            if (impl->bodyFile == nullptr) {
                impl->received.reserve(
                    static_cast<std::size_t>(std::min<curl_off_t>(length, 1LL << 30)));
                AdviseHugePages(impl->received.data(), impl->received.capacity());
            }
        }
    }
    if (OverLimit(*impl, impl->bodyBytes + bytes)) {
        impl->tooLarge = true;
        return 0;
    }
    if (impl->bodyFile != nullptr) {
        if (std::fwrite(data, 1, bytes, impl->bodyFile) != bytes) {
            impl->bodyFileFailed = true;
            return 0;
        }
    } else {
        impl->received.insert(impl->received.end(), data, data + bytes);
    }
    impl->bodyBytes += bytes;
    Net().receivedTotal += bytes;
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* impl = static_cast<Impl*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    // Each response of a redirect chain starts with its own status line; keep the last.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        impl->statusLine = std::string(line);
        impl->expectedBytes = 0;
        impl->bodyBytes = 0;
        impl->received.clear();
        if (impl->bodyFile != nullptr) {
            std::rewind(impl->bodyFile);
            if (::ftruncate(::fileno(impl->bodyFile), 0) != 0) impl->bodyFileFailed = true;
        }
    }
    return bytes;
}

// Closes the body file (synced, so a kept file survives a crash); false when writing it failed.
bool CloseBodyFile(Impl& impl) {
    if (impl.bodyFile == nullptr) return !impl.bodyFileFailed;
    bool ok = !impl.bodyFileFailed && std::fflush(impl.bodyFile) == 0 &&
              ::fsync(::fileno(impl.bodyFile)) == 0;
    ok = std::fclose(impl.bodyFile) == 0 && ok;
    impl.bodyFile = nullptr;
    return ok;
}

// A body file is kept only for a request that succeeded.
void DropBodyFile(Impl& impl) {
    CloseBodyFile(impl);
    if (impl.bodyFilePath.empty()) return;
    std::error_code error;
    std::filesystem::remove(impl.bodyFilePath, error);
}

void Detach(Impl& impl) {
    NetState& net = Net();
    if (impl.queued) {
        net.waiting.erase(impl.queuedAt);
        impl.queued = false;
        return;
    }
    if (impl.easy == nullptr) return;
    Curl()->multi_remove_handle(net.multi, impl.easy);
    Curl()->easy_cleanup(impl.easy);
    impl.easy = nullptr;
    --net.transfers;
}

void Fail(Impl& impl, WebRequestResult result, std::string error) {
    DropBodyFile(impl);
    Finish(impl, result, std::move(error));
}

void Complete(Impl& impl, CURLcode code) {
    Curl()->easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &impl.responseCode);
    std::string transportError =
        impl.errorBuffer[0] != '\0' ? impl.errorBuffer : Curl()->easy_strerror(code);
    Detach(impl);
    if (impl.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        Fail(impl, WebRequestResult::ConnectionError, TooLarge(impl));
        return;
    }
    if (impl.bodyFileFailed || !CloseBodyFile(impl)) {
        Fail(impl, WebRequestResult::ConnectionError,
             "Cannot write the answer to " + impl.bodyFilePath.string());
        return;
    }
    if (code != CURLE_OK) {
        Fail(impl, WebRequestResult::ConnectionError, std::move(transportError));
        return;
    }
    if (impl.responseCode >= 400) {
        std::string status =
            impl.statusLine.empty() ? "HTTP " + std::to_string(impl.responseCode) : impl.statusLine;
        Fail(impl, WebRequestResult::ProtocolError, std::move(status));
        return;
    }
    if (impl.kind == WebRequestKind::Texture) {
        DecodeTexture(impl);
        return;
    }
    Finish(impl, WebRequestResult::Success, "");
}

bool Configure(const CurlApi& curl, Impl& impl);

// Gives a waiting request its curl handle (and its body file); a request that cannot start ends.
void StartTransfer(Impl& impl) {
    NetState& net = Net();
    if (!impl.bodyFilePath.empty()) {
        impl.bodyFile = std::fopen(impl.bodyFilePath.c_str(), "wb");
        if (impl.bodyFile == nullptr) {
            Finish(impl, WebRequestResult::ConnectionError,
                   "Cannot write the answer to " + impl.bodyFilePath.string());
            return;
        }
    }
    const CurlApi* curl = Curl();
    if (curl != nullptr && net.multi == nullptr) net.multi = curl->multi_init();
    if (curl == nullptr || net.multi == nullptr) {
        Fail(impl, WebRequestResult::ConnectionError, "Cannot send: libcurl is not available");
        return;
    }
    impl.easy = curl->easy_init();
    if (impl.easy == nullptr || !Configure(*curl, impl)) {
        if (impl.easy != nullptr) curl->easy_cleanup(impl.easy);
        impl.easy = nullptr;
        Fail(impl, WebRequestResult::ConnectionError, "Cannot create the request");
        return;
    }
    curl->multi_add_handle(net.multi, impl.easy);
    ++net.transfers;
}

void StartWaiting() {
    NetState& net = Net();
    while (net.transfers < WebRequests::kMaxTransfers && !net.waiting.empty()) {
        Impl* next = net.waiting.front();
        net.waiting.pop_front();
        next->queued = false;
        StartTransfer(*next);
    }
}

void CollectFinished() {
    NetState& net = Net();
    int left = 0;
    while (CURLMsg* message = Curl()->multi_info_read(net.multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Impl* impl = nullptr;
        Curl()->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &impl);
        if (impl != nullptr) Complete(*impl, message->data.result);
    }
}

bool Configure(const CurlApi& curl, Impl& impl) {
    CURL* easy = impl.easy;
    const WebTimeouts& limits = Net().timeouts;
    bool ok = curl.easy_setopt(easy, CURLOPT_URL, impl.url.c_str()) == CURLE_OK;
    curl.easy_setopt(easy, CURLOPT_PRIVATE, &impl);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, impl.errorBuffer);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &impl);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &impl);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "ShapePuzzle/0.1");
    curl.easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Net().trustedCaFile.empty()) {
        curl.easy_setopt(easy, CURLOPT_CAINFO, Net().trustedCaFile.c_str());
    }
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    if (impl.maxBytes != 0) {
        curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl.maxBytes));
    }
    for (const auto& [name, value] : impl.headers) {
        impl.curlHeaders = curl.slist_append(impl.curlHeaders, (name + ": " + value).c_str());
    }
    if (impl.method == "POST") {
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, impl.body.data());
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(impl.body.size()));
        // Servers that never answer "100 Continue" would stall every larger post by a second.
        impl.curlHeaders = curl.slist_append(impl.curlHeaders, "Expect:");
        // Without a type libcurl labels the body a form, which servers parse and cap as one.
        if (!impl.hasContentType) {
            impl.curlHeaders =
                curl.slist_append(impl.curlHeaders, "Content-Type: application/json");
        }
    }
    if (impl.curlHeaders != nullptr) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, impl.curlHeaders);
    return ok;
}

}  // namespace

WebRequest::WebRequest() : m_impl(std::make_unique<Impl>()) {}

WebRequest::~WebRequest() {
    const bool unfinished = m_impl->sent && !m_impl->done;
    Detach(*m_impl);
    if (unfinished) DropBodyFile(*m_impl);
}

WebRequestState& WebRequest::State() {
    return *m_impl;
}
const WebRequestState& WebRequest::State() const {
    return *m_impl;
}

void WebRequest::StartTransfer() {
    Impl& impl = *m_impl;
    NetState& net = Net();
    net.waiting.push_back(&impl);
    impl.queuedAt = std::prev(net.waiting.end());
    impl.queued = true;
    StartWaiting();
}

void WebRequest::StopTransfer() {
    Detach(*m_impl);
    DropBodyFile(*m_impl);
}

void WebRequests::Pump() {
    NetState& net = Net();
    StartWaiting();
    if (net.transfers == 0) return;
    // One perform call moves each transfer by a bounded amount; keep going while data flows,
    // within a small slice of the frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
    int running = 0;
    for (;;) {
        const std::uint64_t before = net.receivedTotal;
        Curl()->multi_perform(net.multi, &running);
        CollectFinished();
        StartWaiting();
        if (running == 0 || net.receivedTotal == before) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
}

void WebRequests::Wait(int timeoutMs) {
    NetState& net = Net();
    if (net.transfers == 0) return;
    Curl()->multi_poll(net.multi, nullptr, 0, timeoutMs, nullptr);
}

int WebRequests::InFlight() {
    const NetState& net = Net();
    return net.transfers + static_cast<int>(net.waiting.size());
}

// Applies to requests sent from now on.
void WebRequests::SetTimeouts(const WebTimeouts& timeouts) {
    Net().timeouts = timeouts;
}

WebTimeouts WebRequests::Timeouts() {
    return Net().timeouts;
}

void WebRequests::SetTrustedCaFile(std::string path) {
    Net().trustedCaFile = std::move(path);
}

}  // namespace Engine
