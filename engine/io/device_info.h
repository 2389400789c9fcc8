#pragma once
// Device facts: an identifier stable for this install (a random id kept in the data folder as
// "device_id", so the machine's own id is never exposed), the device type, the operating
// system, and the screen size that the backend reports.
// Thread safety: any thread.

#include <string>

namespace Engine {

class DeviceInfo {
public:
    /// 32 lower-case hex digits, made once per data folder and kept in it.
    static std::string DeviceUniqueIdentifier();
    /// "Desktop" on this platform.
    static std::string DeviceType();
    /// The operating system as uname reports it, e.g. "Linux 6.1.0-18-amd64 x86_64".
    static std::string OperatingSystem();
    /// Screen width in pixels (0 until the backend sets it).
    static int ScreenWidth();
    /// Screen height in pixels (0 until the backend sets it).
    static int ScreenHeight();
    /// Called by the backend when the window or screen size is known or changes.
    static void SetScreenSize(int width, int height);
};

}  // namespace Engine
