#pragma once
// Test helper: a PostgreSQL server of its own in a temporary folder, started with Debian's
// initdb and pg_ctl as a user that is not root (PostgreSQL refuses root; as root the folder is
// given to "nobody" and the tools run through runuser), reached over a Unix socket in that
// folder only, and stopped (immediately) at the end.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace HouseAdTesting {

inline constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

class PostgresServer {
public:
    explicit PostgresServer(const std::string& name)
        : m_dir(std::filesystem::temp_directory_path() /
                ("sp_pg_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_port = FreePort();
        if (::geteuid() == 0) {
            m_as = "runuser -u nobody -- ";
            Run("chown nobody " + m_dir.string());
        }
        m_ready = Tool("initdb -D " + Data() + " --auth=trust --username=ads --no-sync") && Start();
    }
    ~PostgresServer() {
        Stop();
        std::filesystem::remove_all(m_dir);
    }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// Whether initdb and the first start worked.
    bool Ready() const { return m_ready; }
    /// The libpq connection string of its "postgres" database.
    std::string ConnInfo() const {
        return "host=" + m_dir.string() + " port=" + std::to_string(m_port) +
               " dbname=postgres user=ads connect_timeout=5";
    }
    bool Start() {
        return Tool("pg_ctl -D " + Data() + " -l " + (m_dir / "log").string() +
                    " -w -t 60 -o \"-k " + m_dir.string() + " -p " + std::to_string(m_port) +
                    " -c listen_addresses='' -c fsync=off\" start");
    }
    bool Stop() { return Tool("pg_ctl -D " + Data() + " -m immediate -w stop"); }

private:
    static int FreePort() {
        const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(sock);
        return ntohs(address.sin_port);
    }
    std::string Data() const { return (m_dir / "data").string(); }
    static bool Run(const std::string& command) {
        return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
    }
    bool Tool(const std::string& command) const {
        return Run(m_as + std::string(kPostgresBin) + "/" + command);
    }

    std::filesystem::path m_dir;
    int m_port = 0;
    std::string m_as;
    bool m_ready = false;
};

}  // namespace HouseAdTesting
