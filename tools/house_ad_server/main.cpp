// house-ad-server: the local in-house ad server as a program (see --help).
// Prints "listening on http://127.0.0.1:PORT" as its first line, then serves until SIGINT or
// SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/house_ad_server_options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const char* envKey = std::getenv(Tools::kHouseAdApiKeyEnv);
    const auto parsed = Tools::ParseHouseAdServerArgs(
        args, envKey ? std::optional<std::string>(envKey) : std::nullopt);
    if (parsed.help) {
        std::fputs(Tools::HouseAdServerHelp().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "house-ad-server: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Tools::HouseAdServer server(parsed.options);
    if (!server.Start()) return 1;
    std::printf("listening on %s\n", server.RootUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
