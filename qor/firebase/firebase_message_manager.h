#pragma once
// QOR::FirebaseLib::FCM::FirebaseMessageManager: obtains the device's push-messaging
// registration token once per run and hands it to whoever waits for it. A data asset named
// "FCM setting"; Instance() loads it on first use and starts the token request as a stepped
// routine on DDOL. A missing asset is logged once and replaced by a built-in one, so the token
// is still requested and waiters are still served. A failed token task is logged and the token
// stays not ready for the rest of the run. The token never reaches the log unmasked.
// Thread safety: main thread only; the token task completes on the client's worker thread and
// is polled from the routine once per frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"

namespace QOR::FirebaseLib::FCM {

class FirebaseMessageManager {
public:
    using TokenCallback = std::function<void(const std::string& token)>;

    /// Resource name of the settings asset.
    static constexpr const char* AssetName = "FCM setting";

    /// The service, set up on first use (asset loaded, token request started).
    static FirebaseMessageManager* Instance();
    /// Loads "FCM setting" (an error line when missing) and starts the token request on DDOL;
    /// once per run (later calls keep the service and its token).
    static void InitializeFCM();
    /// Forgets the service, so the next Instance() sets it up again (tests; only once the engine
    /// that ran its routines on DDOL has been torn down).
    static void Unload();
    /// Reads the asset's JSON (an object); null when it is not one.
    static std::unique_ptr<FirebaseMessageManager> Parse(const std::string& text);

    /// Does nothing; touching Instance() starts everything.
    void Preload() {}
    /// Calls onTokenReady with the token on the main thread, at the first frame check that finds
    /// it ready (absent callbacks are skipped).
    void CheckAndGetToken(TokenCallback onTokenReady);
    /// The token, or empty while it is not ready.
    const std::string& UserToken() const { return userToken; }
    /// Whether the token has been obtained in this run.
    bool IsTokenReady() const { return isTokenReady; }

    /// The token shortened for log lines: its first characters, then "...".
    static std::string Mask(const std::string& token);

private:
    Engine::Routine GetTokenAsync();
    Engine::Routine WaitTokenAsync(TokenCallback onTokenReady);

    std::string userToken;
    bool isTokenReady = false;
};

}  // namespace QOR::FirebaseLib::FCM
