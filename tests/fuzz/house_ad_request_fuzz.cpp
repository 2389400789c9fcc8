// The local in-house ad server's request handling: its routes, the access key in the query, the
// user record in the body, the media and install routes and the request log. The input is one
// request as text, "METHOD TARGET" on the first line, header lines, an empty line and the body;
// the harness sends it framed as HTTP/1.1 (its own Content-Length, "Connection: close"), so every
// input reaches the handlers and is answered at once. The server must answer without undefined
// behaviour or an internal error (500), and must still answer the next client afterwards. It runs
// once per process on 127.0.0.1 at a free port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace {

constexpr const char* kApiKey = "fuzz-key";
// Media routes can answer bodies of any size; what follows the status line is not needed.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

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

// Whether the answer is complete: its head and the body its Content-Length announces, or the end
// of a chunked body. Without either, the answer ends when the server closes.
bool Complete(const std::string& answer) {
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const std::string head = Lower(answer.substr(0, headEnd + 2));
    if (head.find("\r\ntransfer-encoding: chunked\r\n") != std::string::npos) {
        return answer.find("\r\n0\r\n\r\n", headEnd) != std::string::npos;
    }
    const std::size_t length = head.find("\r\ncontent-length: ");
    if (length == std::string::npos) return false;
    const unsigned long long body = std::strtoull(head.c_str() + length + 18, nullptr, 10);
    return answer.size() - (headEnd + 4) >= body;
}

// Sends the bytes on a new connection and reads the answer until it is complete or the server
// closes (bounded in size and in time). The server keeps some connections open after answering,
// so the end of the answer is read from its framing.
std::string Exchange(const std::string& bytes) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    Fuzz::Check(sock >= 0, "a socket opens");
    // Generous: on a loaded machine the sanitized server can take seconds to be scheduled, and a
    // server that never answers still fails the check (or hits the fuzzer's own time-out).
    timeval limit{15, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(Server().Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    Fuzz::Check(connected, "the server takes a connection");
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may close early on a request it refuses
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    while (answer.size() < kMaxAnswerBytes && !Complete(answer)) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(sock);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string answer = Exchange(Framed(Fuzz::Text(data, size)));
    Fuzz::Check(answer.rfind("HTTP/1.1 500", 0) != 0, "no request makes the server fail inside",
                answer.substr(0, 512));
    const std::string next = Exchange(Framed("GET /json/\nHost: 127.0.0.1"));
    Fuzz::Check(next.rfind("HTTP/1.1 200", 0) == 0, "the next client is answered",
                next.substr(0, 512));
    return 0;
}
