// The local in-house ad server's request handling: its routes, the access key in the query, the
// user record in the body, the media and install routes and the request log. The input is one
// request as text, "METHOD TARGET" on the first line, header lines, an empty line and the body;
// the harness sends it framed as HTTP/1.1 (its own Content-Length, "Connection: close"), so every
// input reaches the handlers and is answered at once. The server must answer without undefined
// behaviour or an internal error (500), answer the request once and close, and still answer the
// next client afterwards. It runs once per process on 127.0.0.1 at a free port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace {

constexpr const char* kApiKey = "fuzz-key";
using Clock = std::chrono::steady_clock;
// Media routes can answer bodies of any size: the harness keeps the first 64 KiB, reads on up
// to 16 MiB for the server to finish and close, then gives up on the rest.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr std::size_t kMaxDrainBytes = 16 * 1024 * 1024;

Tools::HouseAdServer& Server() {
    static const std::unique_ptr<Tools::HouseAdServer> server = [] {
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = kApiKey;
        options.requestLogPath = (Fuzz::EmptyFolder() / "requests.jsonl").string();
        auto made = std::make_unique<Tools::HouseAdServer>(options);
        Fuzz::Check(made->Start(), "the server starts on 127.0.0.1");
        return made;
    }();
    return *server;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsFramingHeader(const std::string& text) {
    const std::string line = Lower(text);
    for (const char* name : {"content-length:", "transfer-encoding:", "connection:"}) {
        if (line.rfind(name, 0) == 0) return true;
    }
    return false;
}

// The input's request with the framing the harness owns: CRLF line ends, the body's own length,
// and the connection closed after the answer.
std::string Framed(const std::string& input) {
    const std::size_t split = input.find("\n\n");
    const std::string head = input.substr(0, split);
    const std::string body = split == std::string::npos ? "" : input.substr(split + 2);
    std::string request;
    std::size_t at = 0;
    for (bool first = true; at <= head.size(); first = false) {
        const std::size_t end = std::min(head.find('\n', at), head.size());
        std::string line = head.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            request += line + " HTTP/1.1\r\n";
        } else if (!line.empty() && !IsFramingHeader(line)) {
            request += line + "\r\n";
        }
    }
    request += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return request + body;
}

// Waits for the socket until the deadline. Signals restart the wait: libFuzzer's own timer
// interrupts blocking calls, and a socket call cut short by it is not an answer.
bool WaitFor(int sock, short events, Clock::time_point until) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{sock, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool Retry() {
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
}

// What a connection brought back before the server closed it.
struct Exchanged {
    std::string answer;   // its first kMaxAnswerBytes
    bool closed = false;  // the server closed (or reset) the connection
    bool cut = false;     // more came than the harness keeps
};

// Sends the bytes on a new connection and reads until the server closes it, so no request of
// an input is still being served after it: at exit the library's own statics go before the
// server is stopped, and a worker still parsing would read freed memory. Bounded in time (the
// sanitized server can take seconds to be scheduled on a loaded machine) and in size (media
// routes can answer gigabytes).
Exchanged Exchange(const std::string& bytes) {
    const auto until = Clock::now() + std::chrono::seconds(15);
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    Fuzz::Check(sock >= 0, "a socket opens");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(Server().Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int connectError = 0;
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        connectError = errno;
        socklen_t length = sizeof connectError;
        if (connectError == EINPROGRESS && WaitFor(sock, POLLOUT, until)) {
            ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &connectError, &length);
        }
    }
    Fuzz::Check(connectError == 0, "the server takes a connection", std::strerror(connectError));
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (!Retry() || !WaitFor(sock, POLLOUT, until)) {
            break;  // the server may close early on a request it refuses
        }
    }
    Exchanged got;
    std::size_t drained = 0;
    char buffer[16384];
    while (drained < kMaxDrainBytes) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n > 0) {
            const std::size_t kept = std::min<std::size_t>(n, kMaxAnswerBytes - got.answer.size());
            got.answer.append(buffer, kept);
            got.cut = got.cut || kept < static_cast<std::size_t>(n);
            drained += static_cast<std::size_t>(n);
        } else if (n == 0 || !Retry()) {
            got.closed = true;
            break;
        } else if (!WaitFor(sock, POLLIN, until)) {
            break;
        }
    }
    got.cut = got.cut || drained >= kMaxDrainBytes;
    ::close(sock);
    return got;
}

std::size_t HeadEnd(const std::string& answer, std::size_t from) {
    const std::size_t end = answer.find("\r\n\r\n", from);
    return end == std::string::npos ? end : end + 4;
}

// Where the answer starting at `from` ends by its own framing (npos when it does not end):
// interim 1xx answers first, then one final answer with the body its head announces.
std::size_t AnswerEnd(const std::string& answer, std::size_t from, bool head) {
    while (answer.compare(from, 10, "HTTP/1.1 1") == 0) {
        from = HeadEnd(answer, from);
        if (from == std::string::npos) return from;
    }
    const std::size_t bodyStart = HeadEnd(answer, from);
    if (bodyStart == std::string::npos) return bodyStart;
    const std::string fields = Lower(answer.substr(from, bodyStart - from));
    const int status = fields.rfind("http/1.1 ", 0) == 0 ? std::atoi(fields.c_str() + 9) : 0;
    if (head || status == 204 || status == 304) return bodyStart;
    if (fields.find("\r\ntransfer-encoding: chunked\r\n") != std::string::npos) {
        const std::size_t last = answer.find("\r\n0\r\n\r\n", bodyStart - 2);
        return last == std::string::npos ? last : last + 7;
    }
    const std::size_t length = fields.find("\r\ncontent-length: ");
    if (length == std::string::npos) return answer.size();  // the body runs to the close
    return bodyStart + std::strtoull(fields.c_str() + length + 18, nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string input = Fuzz::Text(data, size);
    const Exchanged got = Exchange(Framed(input));
    const std::string& answer = got.answer;
    Fuzz::Check(got.closed || got.cut, "the server answers and closes within 15 s",
                answer.substr(0, 512));
    Fuzz::Check(answer.rfind("HTTP/1.1 500", 0) != 0, "no request makes the server fail inside",
                answer.substr(0, 512));
    // A refused request may be reset before its answer arrives; one that is answered is
    // answered once: bytes the server could not read as part of it are no request of their own.
    if (!answer.empty() && !got.cut) {
        const bool head = input.rfind("HEAD ", 0) == 0;
        Fuzz::Check(AnswerEnd(answer, 0, head) == answer.size(), "one request, one answer",
                    answer.substr(0, 2048));
    }
    const Exchanged next = Exchange(Framed("GET /json/\nHost: 127.0.0.1"));
    Fuzz::Check(next.answer.rfind("HTTP/1.1 200", 0) == 0, "the next client is answered",
                next.answer.substr(0, 512));
    return 0;
}
