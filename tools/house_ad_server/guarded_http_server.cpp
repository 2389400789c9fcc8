#include "tools/house_ad_server/guarded_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

namespace Tools {
namespace {

using Clock = std::chrono::steady_clock;
// Waits are cut into slices this long so a stopping server is noticed soon.
constexpr int kSliceMs = 100;
// Set while the connection this worker serves must close after the answer being written.
thread_local bool t_closeAfterAnswer = false;

// Answers the library gives to a request it could not read whole (bad request line or
// headers, a URI too long, a bad range, a body too large or badly framed). What follows such a
// request on its connection is not a request: read as one, it would be answered too (behind a
// proxy that keeps its connections, to somebody else).
bool EndsTheConnection(int status) {
    return status == 400 || status == 411 || status == 413 || status == 414 || status == 416 ||
           status == 417 || status == 431 || status >= 500;
}

std::string OpenSslError() {
    char text[256] = "unknown TLS error";
    if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

std::string PeerAddress(socket_t sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
    char host[NI_MAXHOST] = "";
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0) {
        return "";
    }
    return host;
}

void AddressAndPort(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                         : getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0) return;
    char host[NI_MAXHOST] = "";
    char service[NI_MAXSERV] = "";
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return;
    }
    ip = host;
    port = std::atoi(service);
}

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// A connection's stream with deadlines: reads of one request must finish before its deadline
// (headers first, then the body), each write within the write time-out. Non-blocking socket,
// optional TLS session over it, and a small read buffer because the header reader asks for
// one byte at a time.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, SSL* ssl, const ConnectionLimits& limits,
                   const std::atomic<socket_t>& listener)
        : m_sock(sock), m_ssl(ssl), m_limits(limits), m_listener(listener) {}

    // A new request starts: the header deadline runs from now.
    void StartRequest() {
        m_deadline = Clock::now() + std::chrono::milliseconds(m_limits.headerTimeoutMs);
        m_inHeaders = true;
        m_lineLength = 0;
    }

    // Whether another request's first byte arrives within the keep-alive time-out.
    // Empty lines before a request line are skipped, as HTTP allows: the line ending left
    // after a request the library refused is not a request of its own.
    bool WaitForRequest() {
        m_deadline = Clock::now() + std::chrono::milliseconds(m_limits.keepAliveTimeoutMs);
        for (;;) {
            while (m_begin < m_end && (m_buffer[m_begin] == '\r' || m_buffer[m_begin] == '\n')) {
                ++m_begin;
            }
            if (m_begin < m_end) return true;
            const ssize_t got = Receive(m_buffer, sizeof m_buffer);
            if (got <= 0) return false;
            m_begin = 0;
            m_end = static_cast<size_t>(got);
        }
    }

    bool Handshake() {
        for (;;) {
            const int done = SSL_accept(m_ssl);
            if (done == 1) return true;
            const int events = WantedEvents(SSL_get_error(m_ssl, done));
            if (events == 0 || !WaitFor(events, m_deadline)) {
                ERR_clear_error();
                return false;
            }
        }
    }

    bool is_readable() const override {
        return m_begin < m_end || (m_ssl != nullptr && SSL_pending(m_ssl) > 0) ||
               WaitFor(POLLIN, m_deadline);
    }

    bool is_writable() const override { return WaitFor(POLLOUT, WriteDeadline()); }

    ssize_t read(char* ptr, size_t size) override {
        if (size == 0) return 0;
        if (m_begin == m_end) {
            const ssize_t got = Receive(m_buffer, sizeof m_buffer);
            if (got <= 0) return got;
            m_begin = 0;
            m_end = static_cast<size_t>(got);
        }
        const size_t n = std::min(size, m_end - m_begin);
        std::copy_n(m_buffer + m_begin, n, ptr);
        m_begin += n;
        if (m_inHeaders) NoteHeaderBytes(ptr, n);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        const auto until = WriteDeadline();
        for (;;) {
            const ssize_t sent =
                m_ssl != nullptr ? SslWrite(ptr, size) : ::send(m_sock, ptr, size, MSG_NOSIGNAL);
            if (sent > 0) return sent;
            const int events = m_ssl != nullptr ? m_wanted : WaitableError(POLLOUT);
            if (events == 0 || !WaitFor(events, until)) return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        AddressAndPort(m_sock, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        AddressAndPort(m_sock, false, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    static int WantedEvents(int sslError) {
        if (sslError == SSL_ERROR_WANT_READ) return POLLIN;
        if (sslError == SSL_ERROR_WANT_WRITE) return POLLOUT;
        return 0;
    }

    // The poll events to wait for after a failed plain send or recv, 0 when it really failed.
    static int WaitableError(int events) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? events : 0;
    }

    Clock::time_point WriteDeadline() const {
        return Clock::now() + std::chrono::milliseconds(m_limits.writeTimeoutMs);
    }

    ssize_t SslWrite(const char* ptr, size_t size) {
        const int sent = SSL_write(m_ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
        m_wanted = sent > 0 ? 0 : WantedEvents(SSL_get_error(m_ssl, sent));
        return sent;
    }

    ssize_t Receive(char* into, size_t size) {
        for (;;) {
            int events = 0;
            if (m_ssl != nullptr) {
                const int got = SSL_read(m_ssl, into, static_cast<int>(size));
                if (got > 0) return got;
                const int error = SSL_get_error(m_ssl, got);
                if (error == SSL_ERROR_ZERO_RETURN) return 0;
                events = WantedEvents(error);
            } else {
                const ssize_t got = ::recv(m_sock, into, size, 0);
                if (got >= 0) return got;
                events = WaitableError(POLLIN);
            }
            if (events == 0 || !WaitFor(events, m_deadline)) return -1;
        }
    }

    // Waits for the socket until the deadline, in slices, giving up when the server stops.
    bool WaitFor(int events, Clock::time_point until) const {
        for (;;) {
            if (m_listener.load() == INVALID_SOCKET) return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{m_sock, static_cast<short>(events), 0};
            const int ready =
                ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kSliceMs)));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    // An empty line ends the headers (CRLF or bare LF endings); the body deadline starts then.
    void NoteHeaderBytes(const char* bytes, size_t n) {
        for (size_t i = 0; i < n && m_inHeaders; ++i) {
            if (bytes[i] == '\r') continue;
            if (bytes[i] != '\n') {
                ++m_lineLength;
                continue;
            }
            if (m_lineLength == 0) {
                m_inHeaders = false;
                m_deadline = Clock::now() + std::chrono::milliseconds(m_limits.bodyTimeoutMs);
            }
            m_lineLength = 0;
        }
    }

    socket_t m_sock;
    SSL* m_ssl;
    const ConnectionLimits& m_limits;
    const std::atomic<socket_t>& m_listener;
    Clock::time_point m_deadline = Clock::now();
    bool m_inHeaders = true;
    size_t m_lineLength = 0;
    int m_wanted = 0;
    char m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
};

void SendTooManyConnections(socket_t sock) {
    static const char kAnswer[] =
        "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\n"
        "Content-Length: 58\r\nConnection: close\r\n\r\n"
        "{\"code\":429,\"message\":\"too many connections from one address\"}";
    (void)!::send(sock, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

struct GuardedHttpServer::TlsContext {
    SSL_CTX* ctx = nullptr;
    ~TlsContext() { SSL_CTX_free(ctx); }
};

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : m_limits(limits) {
    const size_t workers = static_cast<size_t>(std::max(1, m_limits.workerThreads));
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (EndsTheConnection(res.status)) {
            res.set_header("Connection", "close");
            t_closeAfterAnswer = true;
        }
        return HandlerResponse::Unhandled;
    }));
}

GuardedHttpServer::~GuardedHttpServer() = default;

bool GuardedHttpServer::UseTls(const TlsFiles& files, std::string& error) {
    auto tls = std::make_unique<TlsContext>();
    tls->ctx = SSL_CTX_new(TLS_server_method());
    if (tls->ctx == nullptr) {
        error = OpenSslError();
        return false;
    }
    SSL_CTX_set_min_proto_version(tls->ctx, TLS1_2_VERSION);
    SSL_CTX_set_mode(tls->ctx, SSL_MODE_ENABLE_PARTIAL_WRITE);
    if (SSL_CTX_use_certificate_chain_file(tls->ctx, files.certificateFile.c_str()) != 1) {
        error = "certificate " + files.certificateFile + ": " + OpenSslError();
        return false;
    }
    if (SSL_CTX_use_PrivateKey_file(tls->ctx, files.privateKeyFile.c_str(), SSL_FILETYPE_PEM) !=
            1 ||
        SSL_CTX_check_private_key(tls->ctx) != 1) {
        error = "private key " + files.privateKeyFile + ": " + OpenSslError();
        return false;
    }
    m_tls = std::move(tls);
    return true;
}

std::string GuardedHttpServer::CheckTlsFiles(const TlsFiles& files) {
    GuardedHttpServer probe(ConnectionLimits{});
    std::string error;
    return probe.UseTls(files, error) ? "" : error;
}

void GuardedHttpServer::WidenListenBacklog() {
    // Calling listen again on a listening socket only changes its backlog.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedHttpServer::Admit(const std::string& remote) {
    std::lock_guard lock(m_clientsMutex);
    int& open = m_openByClient[remote];
    if (open >= m_limits.maxConnectionsPerClient) return false;
    ++open;
    return true;
}

void GuardedHttpServer::Release(const std::string& remote) {
    std::lock_guard lock(m_clientsMutex);
    const auto found = m_openByClient.find(remote);
    if (found != m_openByClient.end() && --found->second <= 0) m_openByClient.erase(found);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    const std::string remote = PeerAddress(sock);
    const bool admitted = Admit(remote);
    if (admitted) {
        Serve(sock);
        Release(remote);
    } else {
        SendTooManyConnections(sock);
        if (m_refusalLogger) m_refusalLogger(remote);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return admitted;
}

void GuardedHttpServer::Serve(socket_t sock) {
    const int flags = fcntl(sock, F_GETFL, 0);
    fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    std::unique_ptr<SSL, SslFree> ssl;
    if (m_tls) {
        ssl.reset(SSL_new(m_tls->ctx));
        if (!ssl || SSL_set_fd(ssl.get(), sock) != 1) return;
    }
    DeadlineStream stream(sock, ssl.get(), m_limits, svr_sock_);
    stream.StartRequest();
    if (ssl && !stream.Handshake()) return;
    const std::function<void(httplib::Request&)> noSetup;
    for (size_t served = 0; served < keep_alive_max_count_; ++served) {
        if (!stream.WaitForRequest()) break;
        stream.StartRequest();
        bool closed = false;
        t_closeAfterAnswer = false;
        const bool last = served + 1 == keep_alive_max_count_;
        if (!process_request(stream, last, closed, noSetup) || closed || t_closeAfterAnswer) break;
    }
    if (ssl) SSL_shutdown(ssl.get());
}

}  // namespace Tools
