/*
 * Checks how creatives are loaded from a folder of manifests and media, and how an answer's
 * creatives are then picked from the loaded catalog. Each test builds a folder of numbered
 * samples; where it needs something special, it reads a manifest, edits the JSON and writes it
 * back. The catalog is loaded after that, so an edit counts only if it is written before the load.
 * The picker test goes through the same files rather than building creatives in memory, so it also
 * covers how countries and weights are read.
 */
#include "tools/house_ad_server/creative_catalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>

#include "tests/tools/house_ad_server/house_ad_setup.h"
#include "tools/house_ad_server/ad_picker.h"

namespace {

using HouseAdTesting::ServerFolder;
using nlohmann::json;

// The folder must have been built with at least n samples: parsing a file that did not open
// throws, which fails the test.
json ManifestOf(const ServerFolder& folder, int n) {
    std::ifstream in(folder.creatives / ("sample-" + std::to_string(n)) / "manifest.json");
    return json::parse(in);
}

// Opening truncates the old manifest, and the temporary stream closes at the end of the statement,
// so a load that follows reads the complete new text.
void WriteManifest(const ServerFolder& folder, int n, const json& manifest) {
    std::ofstream(folder.creatives / ("sample-" + std::to_string(n)) / "manifest.json")
        << manifest.dump();
}

TEST(CreativeCatalog, TheSamplesLoadWithTheirMediaAndInstallPaths) {
    ServerFolder folder("catalog_samples", 3);
    const auto catalog = Tools::LoadCreativeCatalog(folder.creatives.string());
    EXPECT_TRUE(catalog.refused.empty());
    ASSERT_EQ(catalog.creatives.size(), 3u);
    const Tools::Creative* second = catalog.Find(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title, "Sample Game 2");
    EXPECT_EQ(second->InstallFor("android"), "/install/2");
    // A PNG file starts with a byte that is no letter, so the name stands at positions 1 to 3.
    // This shows that the icon holds the file's content and not its path.
    EXPECT_EQ(second->icon->substr(1, 3), "PNG");
    EXPECT_GT(second->video->size(), 1000u);
    EXPECT_EQ(catalog.Find(4), nullptr);
}

TEST(CreativeCatalog, ACreativeThatDoesNotCheckOutIsRefusedWithWhyAndTheOthersServed) {
    struct Case {
        const char* what;
        // Edits the manifest in memory, and the loop below writes it back. The folder is passed
        // too because a case may have to put a file of its own beside the manifest.
        std::function<void(const ServerFolder&, json&)> spoil;
        const char* why;
    };
    const Case cases[] = {
        {"missing icon", [](const ServerFolder&, json& m) { m["icon"] = "nothing.png"; },
         "icon nothing.png is missing"},
        {"undecodable banner",
         [](const ServerFolder& f, json& m) {
             // The file exists and starts like a PNG, so neither a check for presence nor one of
             // the first bytes is enough to refuse it; only decoding is.
             std::ofstream(f.creatives / "sample-2" / "bad.png") << "\x89PNG not really";
             m["banner"] = "bad.png";
         },
         "banner bad.png does not decode"},
        {"video that is a picture", [](const ServerFolder&, json& m) { m["video"] = m["icon"]; },
         "video icon_2.png does not decode"},
        {"plain http install",
         [](const ServerFolder&, json& m) {
             m["install"] = {{"android", "http://store.example/x"}};
         },
         "install address for android: plain http"},
        {"script install",
         [](const ServerFolder&, json& m) {
             m["install"] = {{"web", "javascript:alert(1)"}};
         },
         "not an http(s) address"},
        {"no install", [](const ServerFolder&, json& m) { m.erase("install"); },
         "\"install\" must"},
        {"escaping medium",
         [](const ServerFolder&, json& m) { m["icon"] = "../sample-1/icon_1.png"; },
         "must be a file of the folder"},
        {"taken id", [](const ServerFolder&, json& m) { m["id"] = 1; }, "id 1 is taken"},
        {"bad country", [](const ServerFolder&, json& m) { m["countries"] = {"usa"}; },
         "countries"},
        {"unknown field", [](const ServerFolder&, json& m) { m["colour"] = "red"; },
         "unknown field"},
        {"long title", [](const ServerFolder&, json& m) { m["title"] = std::string(300, 't'); },
         "longer than 200"},
    };
    for (const Case& c : cases) {
        // Each case spoils only the second of three samples, so exactly one refusal is expected,
        // with a good creative before it and another after it.
        ServerFolder folder("catalog_refused", 3);
        json manifest = ManifestOf(folder, 2);
        c.spoil(folder, manifest);
        WriteManifest(folder, 2, manifest);
        const auto catalog = Tools::LoadCreativeCatalog(folder.creatives.string());
        ASSERT_EQ(catalog.refused.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only there, so this tests that the message
        // starts with the folder's name.
        EXPECT_EQ(catalog.refused[0].rfind("creative sample-2: ", 0), 0u) << catalog.refused[0];
        EXPECT_NE(catalog.refused[0].find(c.why), std::string::npos)
            << c.what << ": " << catalog.refused[0];
        ASSERT_EQ(catalog.creatives.size(), 2u) << c.what;
        // Ids 1 and 3 stay as they were: a refusal neither ends the load nor renumbers the rest.
        // In the "taken id" case this also shows that sample-1 keeps id 1 and the later folder is
        // the one refused.
        EXPECT_EQ(catalog.creatives[0].id, 1);
        EXPECT_EQ(catalog.creatives[1].id, 3);
    }
    // A folder that does not exist is reported as a refusal of its own, so an empty catalog still
    // comes with a reason.
    const auto missing = Tools::LoadCreativeCatalog("/no/such/creatives");
    EXPECT_TRUE(missing.creatives.empty());
    ASSERT_EQ(missing.refused.size(), 1u);
}

TEST(AdPicker, CountryAndWeightDecideWhichCreativesAnAnswerLists) {
    ServerFolder folder("picker", 4);
    json m1 = ManifestOf(folder, 1), m2 = ManifestOf(folder, 2), m4 = ManifestOf(folder, 4);
    // Creative 1 is limited to one country, 2 gets a higher weight and 4 is switched off by weight
    // 0; 3 stays as the sample has it, to compare with.
    m1["countries"] = {"VN"};
    m2["weight"] = 3;
    m4["weight"] = 0;
    WriteManifest(folder, 1, m1);
    WriteManifest(folder, 2, m2);
    WriteManifest(folder, 4, m4);
    const auto catalog = Tools::LoadCreativeCatalog(folder.creatives.string());
    // Weight 0 does not refuse a creative: it is loaded like the others and left out only when
    // picking.
    ASSERT_EQ(catalog.creatives.size(), 4u);
    // The fixed seed repeats the same sequence in each run, so the shares checked below cannot
    // fail by chance now and then. The lambda uses this one generator by reference, so each call
    // draws further along the sequence.
    std::mt19937_64 random(7);
    auto ids = [&](const std::string& country, int most) {
        std::vector<int> listed;
        for (const auto* c : Tools::PickCreatives(catalog, country, most, random)) {
            listed.push_back(c->id);
        }
        return listed;
    };
    // All that may be shown fit: listed in id order, weight 0 never.
    EXPECT_EQ(ids("VN", 5), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids("US", 5), (std::vector<int>{2, 3}));
    // A country text that no manifest names still gets the creatives without a country limit.
    EXPECT_EQ(ids("Unknow", 5), (std::vector<int>{2, 3}));
    EXPECT_TRUE(ids("US", 0).empty());
    // One of 2 (weight 3) and 3 (weight 1): about three times as often 2.
    std::map<int, int> drawn;
    // at() throws if nothing was picked, so an empty answer fails the test. About 3000 draws of 2
    // and 1000 of 3 are expected, and the limits below allow roughly 2667 to 3200 draws of 2.
    for (int i = 0; i < 4000; ++i) ++drawn[ids("US", 1).at(0)];
    // Comes before the lookups by key, which would themselves add an entry for an id never drawn.
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn[2], 2 * drawn[3]);
    EXPECT_LT(drawn[2], 4 * drawn[3]);
}

}  // namespace
