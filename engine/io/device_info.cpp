/*
 * Answers device questions for the rest of the engine. The id is taken from a cache, then from its
 * stored file, then from fresh random bytes that are stored for the next run, all under one mutex.
 * The screen size is pushed in through the setter and read back from two atomics, so those calls
 * do not wait for the id's file work.
 */
#include "engine/io/device_info.h"

#include <sys/random.h>
#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/files.h"

namespace Engine {
namespace {

constexpr const char* kIdFile = "device_id";
constexpr std::size_t kIdLength = 32;

std::atomic<int> g_width{0};
std::atomic<int> g_height{0};

bool IsValidId(std::string_view id) {
    return id.size() == kIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string NewId() {
    std::uint8_t bytes[kIdLength / 2];
    std::size_t got = 0;
    // A call may deliver fewer bytes than asked for, so the loop adds them up.
    while (got < sizeof bytes) {
#ifdef __EMSCRIPTEN__
        // The browser's crypto.getRandomValues, through getentropy (no getrandom there).
        const ssize_t n = getentropy(bytes + got, sizeof bytes - got) == 0
                              ? static_cast<ssize_t>(sizeof bytes - got)
                              : -1;
#else
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
#endif
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // After an error all 16 bytes are drawn again, including those already filled.
    if (got < sizeof bytes) {
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    }
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (std::uint8_t byte : bytes) {
        // The high half goes first: byte 0x3a becomes "3a", and 16 bytes give the 32 digits
        // IsValidId wants.
        id += kHex[byte >> 4];
        id += kHex[byte & 0xF];
    }
    return id;
}

}  // namespace

std::string DeviceInfo::DeviceUniqueIdentifier() {
    static std::mutex mutex;
    static std::filesystem::path cachedFolder;
    static std::string cachedId;
    std::lock_guard lock(mutex);
    const std::filesystem::path folder = DataFolder::Path();
    // The cache is tied to the folder, so after a change of data folder the id is looked up
    // afresh.
    if (folder == cachedFolder && !cachedId.empty()) return cachedId;

    std::string id = Files::LoadText(kIdFile).value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (!IsValidId(id)) {
        if (!id.empty()) Log::Warning("Device id file is not valid; making a new device id");
        id = NewId();
        // A failed save is only logged; the cache still keeps this id steady while the folder
        // stays the same.
        if (!Files::Save(kIdFile, id)) Log::Error("Device id could not be stored");
    }
    cachedFolder = folder;
    cachedId = id;
    return id;
}

std::string DeviceInfo::DeviceType() {
    return "Desktop";
}

std::string DeviceInfo::OperatingSystem() {
    utsname facts{};
    if (uname(&facts) != 0) return "Linux";
    return std::string(facts.sysname) + " " + facts.release + " " + facts.machine;
}

int DeviceInfo::ScreenWidth() {
    return g_width.load();
}

int DeviceInfo::ScreenHeight() {
    return g_height.load();
}

void DeviceInfo::SetScreenSize(int width, int height) {
    g_width = std::max(0, width);
    g_height = std::max(0, height);
}

}  // namespace Engine
