// house-ad-server: the in-house ad server as a program (see --help and the README).
//   house-ad-server [options] | --config FILE      serve until SIGINT or SIGTERM; SIGHUP
//                                                  reloads the creatives and the GeoIP file
//   house-ad-server stats --config FILE | --data-dir DIR [--game ID] [--since YYYY-MM-DD]
//   house-ad-server hash-key                       SHA-256 of the key read from stdin
// Serving prints "listening on URL" as its first line. A bad option or configuration exits 2.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/house_ad_server/ad_store.h"
#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/house_ad_server_options.h"
#include "tools/house_ad_server/keyed_hash.h"
#include "tools/house_ad_server/server_config.h"
#include "tools/house_ad_server/stats_report.h"

namespace {

// Exit code 2 marks bad input; failures while opening or reading the database, or starting the
// server, return 1 instead.
int Usage(const std::string& error) {
    std::fprintf(stderr, "house-ad-server: %s (see --help)\n", error.c_str());
    return 2;
}

// Prints the daily totals of one store and exits without starting a server. The store comes either
// from a data folder, taken to hold an SQLite file of a fixed name, or from a server
// configuration.
int Stats(const std::vector<std::string>& args) {
    std::string config, dataDir, game, since;
    // Options are read as name and value pairs. A last name without a value is not visited here
    // and is caught by the parity check below: "--data-dir d --game" has three items, so the loop
    // stops after the first pair.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--config")
            config = args[i + 1];
        else if (args[i] == "--data-dir")
            dataDir = args[i + 1];
        else if (args[i] == "--game")
            game = args[i + 1];
        else if (args[i] == "--since")
            since = args[i + 1];
        else
            return Usage("stats: unknown option '" + args[i] + "'");
    }
    // Equal emptiness means that both sources were given or neither was; exactly one is required.
    if (args.size() % 2 != 0 || config.empty() == dataDir.empty()) {
        return Usage("stats --config FILE | --data-dir DIR [--game ID] [--since YYYY-MM-DD]");
    }
    if (!since.empty() && !Tools::IsDay(since)) return Usage("stats: --since wants YYYY-MM-DD");
    Tools::HouseAdServerOptions o;
    o.store = Tools::StoreKind::Sqlite;
    o.storeLocation = dataDir + "/house-ad-server.sqlite";
    // Checked before the store is opened, so a mistyped folder is reported as a usage error rather
    // than a database one.
    if (!dataDir.empty() && !std::filesystem::exists(o.storeLocation)) {
        return Usage("stats: no " + o.storeLocation);
    }
    if (!config.empty()) {
        const auto parsed = Tools::ReadServerConfig(config);
        if (!parsed.error.empty()) return Usage(parsed.error);
        // Replaces the whole of o, including the SQLite defaults set above, which were built from
        // an empty dataDir in this case.
        o = parsed.options;
    }
    auto store = o.store == Tools::StoreKind::Sqlite ? Tools::MakeSqliteAdStore(o.storeLocation)
                                                     : Tools::MakePostgresAdStore(o.storeLocation);
    if (const auto error = store->Open()) {
        std::fprintf(stderr, "house-ad-server: database: %s\n", error->c_str());
        return 1;
    }
    const auto totals = store->Totals(game, since);
    if (!totals) {
        std::fprintf(stderr, "house-ad-server: database: %s\n", store->LastError().c_str());
        return 1;
    }
    std::fputs(Tools::StatsTable(*totals).c_str(), stdout);
    return 0;
}

// getline drops the newline, so a key piped with or without one gives the same hash. Other
// characters, such as trailing spaces or a carriage return, stay part of the key and change the
// hash.
int HashKey() {
    std::string key;
    std::getline(std::cin, key);
    if (key.empty()) return Usage("hash-key reads the key from its input");
    std::printf("%s\n", Tools::Sha256Hex(key).c_str());
    return 0;
}

int Serve(const Tools::ParsedServerArgs& parsed) {
    // Block the signals before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    // New threads inherit the signal mask of the thread that creates them, which is why this must
    // come before the server is constructed and started.
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Without this, writing to a connection the client has closed could end the whole process; now
    // the write fails with an error.
    std::signal(SIGPIPE, SIG_IGN);

    Tools::HouseAdServer server(parsed.options);
    if (!server.Start()) return 1;
    std::printf("listening on %s\n", server.RootUrl().c_str());
    const Tools::HouseAdServerOptions& o = parsed.options;
    if (o.geoipDatabase.empty()) {
        std::printf(
            "house-ad-server: /json/ answers the configured country %s and region %s "
            "(no GeoIP database configured)\n",
            o.countryCode.c_str(), o.region.c_str());
    } else {
        std::printf(
            "house-ad-server: /json/ answers from the GeoIP database %s (%s), and the "
            "configured country %s and region %s for addresses it does not hold\n",
            o.geoipDatabase.c_str(), server.GeoIpDescription().c_str(), o.countryCode.c_str(),
            o.region.c_str());
    }
    // Output to a pipe or file is buffered in full, so a program waiting for the "listening on"
    // line would not see it without the flush.
    std::fflush(stdout);
    // The main thread sleeps in sigwait. SIGHUP reloads and waits again, while SIGINT or SIGTERM
    // leaves the loop for an orderly Stop. A signal that arrives during a reload stays pending
    // until the next sigwait.
    for (;;) {
        int received = 0;
        sigwait(&signals, &received);
        if (received != SIGHUP) break;
        server.ReloadCreatives();
        server.ReloadGeoIp();
    }
    server.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The word "stats" is cut off so that the remaining arguments pair up from index 0.
    if (!args.empty() && args[0] == "stats") return Stats({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "hash-key") return HashKey();
    const char* envKey = std::getenv(Tools::kHouseAdApiKeyEnv);
    // An unset variable is passed as nullopt and one set to nothing as an empty string, so the
    // parser can tell them apart.
    const auto parsed = Tools::ParseHouseAdServerArgs(
        args, envKey ? std::optional<std::string>(envKey) : std::nullopt);
    // Help is looked at before the error, so a request for it exits 0 even if the parser also
    // reported a problem.
    if (parsed.help) {
        std::fputs(Tools::HouseAdServerHelp().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) return Usage(parsed.error);
    return Serve(parsed);
}
