// The analytics stand-in's events file, as any earlier run (or a crash in the middle of a line)
// may have left it. Reading keeps exactly the whole events; the next event appended after any
// such file reads back as one more whole event, and every event read before is still there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "services/analytics/analytics_client.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string path = Fuzz::AsFile(data, size).string();
    const std::vector<std::string> before = Services::AnalyticsClient::ReadEventsFile(path);
    {
        Services::AnalyticsSettings settings;
        settings.eventsFile = path;
        settings.checkLatencyMs = 0;
        Services::AnalyticsClient client(settings);
        client.LogEvent("fuzz_event");
    }
    const std::vector<std::string> after = Services::AnalyticsClient::ReadEventsFile(path);
    Fuzz::Check(after.size() == before.size() + 1, "an appended event is one more whole event",
                std::to_string(before.size()) + " events before, " + std::to_string(after.size()) +
                    " after");
    for (std::size_t i = 0; i < before.size(); ++i) {
        Fuzz::Check(after[i] == before[i], "the events read before are kept", before[i]);
    }
    Fuzz::Check(after.back().find("\"fuzz_event\"") != std::string::npos,
                "the appended event is the last one", after.back());
    return 0;
}
