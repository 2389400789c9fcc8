#pragma once
// Test fixture: the ad server started from a ServerFolder's configuration file, as an operator
// starts it, on 127.0.0.1; stopped when the test ends.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/tools/house_ad_server/house_ad_setup.h"
#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/server_config.h"

namespace HouseAdTesting {

class ConfiguredServerTest : public ::testing::Test {
protected:
    explicit ConfiguredServerTest(const std::string& folderName) : m_folder(folderName) {}

    /// Reads the folder's configuration as the server's --config does and starts the server.
    void Start() {
        const auto parsed = Tools::ReadServerConfig(m_folder.WriteConfig());
        ASSERT_EQ(parsed.error, "");
        m_server = std::make_unique<Tools::HouseAdServer>(parsed.options);
        ASSERT_TRUE(m_server->Start());
    }
    void TearDown() override {
        if (m_server) m_server->Stop();
    }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", m_server->Port());
        client.set_read_timeout(std::chrono::seconds(10));
        return client;
    }

    ServerFolder m_folder;
    std::unique_ptr<Tools::HouseAdServer> m_server;
};

}  // namespace HouseAdTesting
