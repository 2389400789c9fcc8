// The game's in-house chain over HTTPS: the ad server serving TLS itself with a test
// certificate that the game trusts for this test only.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log_capture.h"
#include "engine/io/web_request.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace PimAdsTesting;

// A self-signed certificate for 127.0.0.1, made for the test with the openssl tool.
struct TestCertificate {
    std::filesystem::path dir = DataDir().string() + "_tls";
    std::filesystem::path cert = dir / "cert.pem";
    std::filesystem::path key = dir / "key.pem";
    bool made = false;

    TestCertificate() {
        std::filesystem::create_directories(dir);
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout " +
            key.string() + " -out " + cert.string() + " > /dev/null 2>&1";
        made = std::system(command.c_str()) == 0;
    }
    ~TestCertificate() { std::filesystem::remove_all(dir); }
};

// The trust lasts for the guard's life only.
struct TrustGuard {
    explicit TrustGuard(const std::string& file) { Engine::WebRequests::SetTrustedCaFile(file); }
    ~TrustGuard() { Engine::WebRequests::SetTrustedCaFile(""); }
};

TEST(PimAdsTls, TheChainRunsOverHttpsWithATrustedCertificateAndFailsWithout) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made);
    Tools::HouseAdServerOptions options = ServerOptions();
    options.tls = {certificate.cert.string(), certificate.key.string()};
    Tools::HouseAdServer server(options);
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(server.ApiBaseUrl().rfind("https://127.0.0.1:", 0), 0u);
    {
        // Not trusted: the exchange fails on the certificate, nothing reaches a handler.
        DataFolderGuard data;
        Engine::LogCapture capture;
        PimAdsRun run(server);
        auto* manager = run.StartManager();
        ASSERT_TRUE(run.Until([&] {
            return capture.Contains(Engine::LogLevel::Error, "certificate");
        })) << capture.Text();
        EXPECT_FALSE(manager->HasAdsFromServer());
        EXPECT_EQ(server.CommandCount("token"), 0);
    }
    {
        DataFolderGuard data;
        TrustGuard trust(certificate.cert.string());
        PimAdsRun run(server);
        auto* manager = run.StartManager();
        ASSERT_TRUE(run.Until([&] {
            for (const auto& asset : manager->ListAdAssets()) {
                if (!asset->Able()) return false;
            }
            return manager->HasAdsFromServer();
        }));
        EXPECT_EQ(server.CommandCount("token"), 1);
        EXPECT_EQ(server.CommandCount("ad-get"), 1);
        // The install link handed out is the server's own, over https.
        EXPECT_EQ(manager->ListAdAssets()[0]->UrlGame().rfind("https://127.0.0.1:", 0), 0u);
    }
}

}  // namespace
