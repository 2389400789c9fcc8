// The content build run on a small fixture: the checks that reject broken content (one broken
// copy of the fixture per case), and what a good build writes: sprites, places, boards, catalogue.

#include "tools/content_compiler/content_compiler.h"
#include "tools/content_compiler/text_catalogues.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ContentCompiler {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The environment variable when ctest sets it, else the folder this test was configured from.
fs::path SourceDir() {
    const char* dir = std::getenv("SP_TEST_SOURCE_DIR");
    return fs::path(dir != nullptr ? dir : SP_SOURCE_DIR);
}

// The fixture as kept in the source tree. Tests change a copy of it, so it stays intact and can
// also serve to repair that copy.
fs::path FixtureDir() {
    return SourceDir() / "tests/tools/content_compiler/fixtures/valid";
}

// Gives each test its own copy of the fixture and an output folder beside it. The members are
// public because the case tables and WriteTexts, which are not part of the class, call them.
class ContentCompilerTest : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterised tests contain slashes, which would split the folder name into
        // levels. "Table/ContentChecks" becomes "Table_ContentChecks", and the slash before the
        // case name is replaced too.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        m_root =
            fs::temp_directory_path() / ("sp_content_" + name + "_" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left, since the copy below
        // expects no existing files.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        fs::copy(FixtureDir(), m_root / "content", fs::copy_options::recursive);
        fs::create_directories(m_root / "out");
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Content() const { return m_root / "content"; }
    fs::path Out() const { return m_root / "out"; }

    // With no argument the build runs without a sounds manifest. Repeated calls in one test use
    // the same output folder, so a later run meets the files of the earlier one.
    CompileResult Run(const fs::path& sounds = {}) const {
        return Compile({Content(), Out(), sounds, true});
    }

    // Changes one content file through its parsed form: the whole file is read before WriteText
    // truncates it, and `edit` works on the value in memory. A file that is not valid JSON throws
    // here.
    void EditJson(const std::string& file, const std::function<void(json&)>& edit) const {
        std::ifstream in(Content() / file);
        json value = json::parse(in);
        edit(value);
        WriteText(file, value.dump(1));
    }

    void WriteText(const std::string& file, const std::string& text) const {
        // Lets a case write into a folder that does not exist yet.
        fs::create_directories((Content() / file).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // build reads it.
        std::ofstream(Content() / file, std::ios::trunc) << text;
    }

    fs::path m_root;
};

// Places the groups directly under the root element in the given order, which matters to rules
// about the first group.
std::string Svg(int width, int height, const std::vector<std::string>& groups) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\">\n";
    for (const std::string& group : groups) svg += group + "\n";
    return svg + "</svg>\n";
}

// A square piece group of the given size at (x, y).
std::string Piece(const std::string& id, int x, int y, int size = 130) {
    return "<g id=\"" + id + "\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(size) + "\" height=\"" + std::to_string(size) +
           "\" fill=\"#ff0000\"/></g>";
}

// Lays pieces out four to a row, 140 apart, so squares of 130 keep a gap of 10. Index 5 lands at x
// = 10 + 1 * 140 = 150 and y = 10 + 1 * 140 = 150. Eight pieces reach 560 by 280, which still fits
// the 600 by 400 pictures below. `first` renames only the first piece: Pieces(7, "base") gives
// base and p1 to p6.
std::vector<std::string> Pieces(int count, const std::string& first = "p") {
    std::vector<std::string> groups;
    for (int i = 0; i < count; ++i) {
        groups.push_back(Piece(i == 0 ? first : "p" + std::to_string(i), 10 + (i % 4) * 140,
                               10 + (i / 4) * 140));
    }
    return groups;
}

// One way to damage the fixture, together with the error it must cause. The label also becomes
// part of the test's name.
struct BrokenCase {
    const char* label;
    // The rows supply generic lambdas that receive a const fixture, so the helpers they call must
    // be const: they change files on disk, not the object.
    std::function<void(const ContentCompilerTest&)> breakIt;
    const char* file;  // the file the message must name
    const char* rule;  // text the message must contain
};

// Joins the scratch copy of the fixture with one table row, so each row starts from undamaged
// content.
class ContentChecks : public ContentCompilerTest,
                      public ::testing::WithParamInterface<BrokenCase> {};

// Damages the copy, builds it and looks for the expected error among all those reported. Other
// errors are tolerated, because one change can break several rules.
TEST_P(ContentChecks, BrokenContent_FailsNamingFileAndRule) {
    GetParam().breakIt(*this);
    const CompileResult result = Run();
    ASSERT_TRUE(result.report.HasErrors()) << "accepted: " << GetParam().label;
    bool found = false;
    for (const ContentError& error : result.report.Errors()) {
        // The file must match exactly, while the rule needs only to contain the row's text, so a
        // row can quote just the telling part of a message.
        found = found || (error.file == GetParam().file &&
                          error.rule.find(GetParam().rule) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << GetParam().file << ": ..." << GetParam().rule
                       << "...\ngot:\n"
                       << result.report.Text();
    // A rejected build must not leave a catalogue that could be taken for a finished one.
    EXPECT_FALSE(fs::exists(Out() / kCatalogueFile));
}

// These paths are relative to the content folder and serve twice: as the file to damage and as the
// file name the error must carry.
const char* kTopics = "catalogue/topics.json";
const char* kFrames = "catalogue/frames.json";
const char* kMoon = "pictures/sbs/shapes/moon.svg";
const char* kFlowers = "pictures/hs/garden/flowers.svg";
const char* kCake = "pictures/special/party/cake.svg";

// Each row makes one change and keeps the neighbouring rules satisfied where it can, so the
// expected message comes from the rule being tested. Limits are crossed by exactly one, and the
// count in the message shows what the compiler counted.
const BrokenCase kBrokenCases[] = {
    {"wide list shorter",
     [](auto& t) { t.EditJson(kFrames, [](json& j) { j["wideFrames"].erase(1); }); }, kFrames,
     "squareFrames, wideFrames and missions must have the same length"},
    {"missions shorter",
     [](auto& t) { t.EditJson(kFrames, [](json& j) { j["missions"].erase(1); }); }, kFrames,
     "must have the same length"},
    {"no frames",
     [](auto& t) {
         // All three lists are emptied together. Emptying one alone would break the equal-length
         // rule instead.
         t.EditJson(kFrames, [](json& j) {
             j["squareFrames"] = json::array();
             j["wideFrames"] = json::array();
             j["missions"] = json::array();
         });
     },
     kFrames, "squareFrames needs at least one frame"},
    {"first mission not free",
     [](auto& t) { t.EditJson(kFrames, [](json& j) { j["missions"][0]["numberPicture"] = 1; }); },
     kFrames, "frame 0 is the free one"},
    {"missions not rising",
     [](auto& t) { t.EditJson(kFrames, [](json& j) { j["missions"][1]["numberPicture"] = 0; }); },
     kFrames, "missions[1]: numberPicture must rise"},
    {"mission names unknown frame",
     [](auto& t) {
         t.EditJson(kFrames, [](json& j) { j["missions"][1]["pictureFrame"] = "khung x"; });
     },
     kFrames, "pictureFrame \"khung x\" is not a square frame"},
    {"frames not JSON", [](auto& t) { t.WriteText(kFrames, "{ \"squareFrames\": [ "); }, kFrames,
     "not valid JSON"},
    {"duplicate sprite",
     [](auto& t) {
         // The fixture already uses this name for another sprite, so giving it to a ui entry makes
         // the clash.
         t.EditJson("catalogue/art.json", [](json& j) { j["ui"][0]["sprite"] = "khung go"; });
     },
     "catalogue/art.json", "sprite name \"khung go\" is used twice"},
    {"six topics",
     [](auto& t) {
         t.EditJson(kTopics, [](json& j) {
             // The fixture has one topic in this mode, so five more make six, one over the limit.
             for (int i = 0; i < 5; ++i)
                 j["sbs"].push_back(
                     {{"title", "T"}, {"picture", "topic_shapes"}, {"pictures", json::array()}});
         });
     },
     kTopics, "sbs: at most 5 topics per mode (has 6)"},
    {"sixteen pictures",
     [](auto& t) {
         t.EditJson(kTopics, [](json& j) {
             // Repeats the first picture until there are sixteen, one over the limit. The repeats
             // may break other rules as well, which the test allows.
             json& pictures = j["hs"][0]["pictures"];
             while (pictures.size() < 16) pictures.push_back(pictures[0]);
         });
     },
     kTopics, "hs[0]: at most 15 pictures per topic (has 16)"},
    {"hidden shape without preview",
     [](auto& t) {
         t.EditJson(kTopics, [](json& j) { j["hs"][0]["pictures"][0].erase("preview"); });
     },
     kTopics, "Hidden Shape picture \"flowers\" needs one preview"},
    {"preview file missing",
     [](auto& t) { fs::remove(t.Content() / "pictures/hs/garden/flowers_preview.svg"); },
     "pictures/hs/garden/flowers_preview.svg", "file is missing"},
    {"special without requires",
     [](auto& t) {
         t.EditJson(kTopics, [](json& j) { j["special"][0]["pictures"][0].erase("requires"); });
     },
     kTopics, "special picture \"cake\" needs one prerequisite record"},
    {"special requires unknown picture",
     [](auto& t) {
         t.EditJson(kTopics, [](json& j) {
             // "moon" is a valid prerequisite and "dragon" does not exist, so the message has to
             // single out the bad name.
             j["special"][0]["pictures"][0]["requires"] = {"moon", "dragon"};
         });
     },
     kTopics, "requires \"dragon\", which is not a Shape by Shape picture"},
    {"special requires a special picture",
     [](auto& t) {
         t.EditJson(kTopics,
                    [](json& j) { j["special"][0]["pictures"][0]["requires"] = {"cake"}; });
     },
     kTopics, "requires \"cake\", which is not a Shape by Shape picture"},
    {"sprite is not the file name",
     [](auto& t) {
         // The file is moon.svg, so the only sprite name accepted for it is "moon".
         t.EditJson(kTopics, [](json& j) { j["sbs"][0]["pictures"][0]["sprite"] = "luna"; });
     },
     kTopics, "the sprite name must be the file's base name"},
    {"picture path leaves the content folder",
     [](auto& t) {
         t.EditJson(kTopics,
                    [](json& j) { j["sbs"][0]["pictures"][0]["file"] = "../outside/moon.svg"; });
     },
     kTopics, "file \"../outside/moon.svg\" must be a relative path inside the content folder"},
    {"absolute art path",
     [](auto& t) {
         // This file usually exists on Linux, so the error has to come from the path rule and not
         // from a missing file.
         t.EditJson("catalogue/art.json", [](json& j) { j["ui"][0]["file"] = "/etc/hostname"; });
     },
     "catalogue/art.json",
     "file \"/etc/hostname\" must be a relative path inside the content folder"},
    {"picture file missing", [](auto& t) { fs::remove(t.Content() / kMoon); }, kMoon,
     "file is missing"},
    {"picture not SVG", [](auto& t) { t.WriteText(kMoon, "<svg><g id=\"a\"></svg>"); }, kMoon,
     "not valid SVG"},
    {"frame file missing", [](auto& t) { fs::remove(t.Content() / "frames/wide_hoa.svg"); },
     "frames/wide_hoa.svg", "file is missing (named by catalogue/frames.json)"},
    {"shape by shape with two pieces",
     [](auto& t) { t.WriteText(kMoon, Svg(600, 600, Pieces(2))); }, kMoon,
     "Shape by Shape: a picture needs 3 to 7 pieces (has 2)"},
    {"shape by shape with eight pieces",
     [](auto& t) { t.WriteText(kMoon, Svg(600, 600, Pieces(8))); }, kMoon,
     "Shape by Shape: a picture needs 3 to 7 pieces (has 8)"},
    {"hidden shape with five pieces",
     [](auto& t) { t.WriteText(kFlowers, Svg(600, 400, Pieces(5))); }, kFlowers,
     "Hidden Shape: a picture needs 6 to 7 pieces (has 5)"},
    {"hidden shape with eight pieces",
     [](auto& t) { t.WriteText(kFlowers, Svg(600, 400, Pieces(8))); }, kFlowers,
     "Hidden Shape: a picture needs 6 to 7 pieces (has 8)"},
    {"special without base", [](auto& t) { t.WriteText(kCake, Svg(600, 400, Pieces(4))); }, kCake,
     "the first piece group must have id \"base\""},
    {"special with six pieces",
     [](auto& t) { t.WriteText(kCake, Svg(600, 600, Pieces(7, "base"))); }, kCake,
     "Special Mode: a picture needs 3 to 5 pieces after \"base\" (has 6)"},
    {"piece too small",
     [](auto& t) {
         // Two good pieces and the small one make three, the lowest allowed count, so the size is
         // the only fault. The height of 150 would pass; the width of 100 alone is enough to
         // refuse it.
         auto groups = Pieces(2);
         groups.push_back(
             "<g id=\"small\"><rect x=\"300\" y=\"300\" width=\"100\" height=\"150\"/></g>");
         t.WriteText(kMoon, Svg(600, 600, groups));
     },
     kMoon, "piece \"small\" is 100x150; pieces must be at least 120x120"},
    {"piece draws nothing",
     [](auto& t) {
         // Three good pieces already satisfy the count, so the empty group is refused for having
         // nothing to draw.
         auto groups = Pieces(3);
         groups.push_back("<g id=\"empty\"></g>");
         t.WriteText(kMoon, Svg(600, 600, groups));
     },
     kMoon, "piece \"empty\" draws nothing"},
    {"group ids repeat",
     [](auto& t) {
         // Pieces(3) yields p, p1 and p2, so one more "p1" is a repeat. It sits at 300, 300, clear
         // of the others, which end at y = 140.
         auto groups = Pieces(3);
         groups.push_back(Piece("p1", 300, 300));
         t.WriteText(kMoon, Svg(600, 600, groups));
     },
     kMoon, "group id \"p1\" is used twice"},
};

// Text catalogues of the fixture's names in every language, one of them changed by `edit`.
void WriteTexts(const ContentCompilerTest& t, const std::string& broken,
                const std::function<void(json&)>& edit) {
    for (const char* language : kLanguages) {
        json texts = json::object();
        for (const char* name : {"Shapes", "Moon", "Kite", "Garden", "Flowers", "Party", "Cake",
                                 "You need to complete {n} more  pictures"}) {
            // The star makes a translation differ from the English text while keeping any {n} in
            // it: "Moon" becomes "Moon*". The std::string is needed because comparing two char
            // pointers would compare addresses.
            texts[name] = std::string(name) + (language == std::string("en") ? "" : "*");
        }
        // Only the chosen language is changed; the other catalogues stay complete, so the error
        // can be pinned to one file.
        if (broken == language) edit(texts);
        t.WriteText(std::string("text/") + language + ".json", texts.dump(1));
    }
}

// English is the reference: the other languages must have exactly its texts, and English itself
// must have every name the fixture's catalogue shows.
const BrokenCase kTextCases[] = {
    {"a language lacks a text",
     [](auto& t) { WriteTexts(t, "vi", [](json& j) { j.erase("Kite"); }); }, "text/vi.json",
     "missing the text \"Kite\""},
    {"English lacks a picture name",
     [](auto& t) { WriteTexts(t, "en", [](json& j) { j.erase("Cake"); }); }, "text/en.json",
     "missing the name \"Cake\""},
    {"a translation loses its number",
     [](auto& t) {
         WriteTexts(t, "de", [](json& j) { j["You need to complete {n} more  pictures"] = "x"; });
     },
     "text/de.json", "must keep its {n}"},
    {"an empty translation", [](auto& t) { WriteTexts(t, "fr", [](json& j) { j["Moon"] = ""; }); },
     "text/fr.json", "the text \"Moon\" has no translation"},
    {"a text English lacks",
     [](auto& t) { WriteTexts(t, "es", [](json& j) { j["Sun"] = "Sol"; }); }, "text/es.json",
     "has a text English lacks: \"Sun\""},
};

// Turns labels into test names, for which GoogleTest accepts only letters, digits and underscores:
// "an empty translation" becomes "an_empty_translation". Labels must still differ after that, as
// duplicate names are refused.
INSTANTIATE_TEST_SUITE_P(Texts, ContentChecks, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             for (char& c : name) {
                                 // The cast is needed because std::isalnum is undefined for
                                 // negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The prefix keeps this table's tests apart from the text cases, which run through the same test
// body.
INSTANTIATE_TEST_SUITE_P(Table, ContentChecks, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Throws when the catalogue is missing, so callers first assert that the build had no errors.
json ReadCatalogue(const fs::path& out) {
    std::ifstream in(out / kCatalogueFile);
    return json::parse(in);
}

// Colour of one pixel of a PNG as 0xAARRGGBB (premultiplied, as cairo holds it).
uint32_t PixelAt(const fs::path& png, int x, int y) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    uint32_t pixel = 0;
    // The expectation above records a failure but does not leave the function, so the pixel read
    // needs its own guard. An unreadable image yields 0.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        // Rows are found by the stride in bytes, which may be larger than the pixels of a row
        // need. Only then is the row treated as 32-bit pixels. The coordinates are not checked
        // against the image size.
        const unsigned char* row =
            cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        pixel = reinterpret_cast<const uint32_t*>(row)[x];
    }
    cairo_surface_destroy(image);
    return pixel;
}

// Returns width first, then height; both are copied out before the surface is released.
std::pair<int, int> PngSize(const fs::path& png) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    std::pair<int, int> size{cairo_image_surface_get_width(image),
                             cairo_image_surface_get_height(image)};
    cairo_surface_destroy(image);
    return size;
}

TEST_F(ContentCompilerTest, ValidContent_WritesCatalogueWithPiecePlacesAndSizes) {
    const CompileResult result = Run();
    ASSERT_FALSE(result.report.HasErrors()) << result.report.Text();
    const json catalogue = ReadCatalogue(Out());

    const json& moon = catalogue["sbs"][0]["pictures"][0];
    EXPECT_EQ(moon["name"], "Moon");
    EXPECT_EQ(moon["sprite"], "moon");
    EXPECT_EQ(moon["width"], 400);
    EXPECT_EQ(moon["full"]["sprite"], "moon_full");
    ASSERT_EQ(moon["children"].size(), 3u);  // the backdrop is not a piece
    const json& crescent = moon["children"][0];
    EXPECT_EQ(crescent["name"], "crescent");
    EXPECT_EQ(crescent["sprite"], "moon_crescent");
    // Rect (20, 40) 130x140 on a 400x400 picture: centre (85, 110), i.e. (-115, +90) from the
    // middle, y up.
    EXPECT_DOUBLE_EQ(crescent["x"].get<double>(), -115.0);
    EXPECT_DOUBLE_EQ(crescent["y"].get<double>(), 90.0);
    EXPECT_EQ(crescent["width"], 130);
    EXPECT_EQ(crescent["height"], 140);
    // The piece's image is cropped to its own bounds, 130 by 140, instead of covering the whole
    // 400 by 400 picture. That is why the catalogue has to carry its place.
    EXPECT_EQ(PngSize(Out() / crescent["file"].get<std::string>()), std::make_pair(130, 140));
    EXPECT_EQ(moon["children"][2]["name"], "cloud");

    const json& flowers = catalogue["hs"][0]["pictures"][0];
    EXPECT_EQ(flowers["children"].size(), 6u);
    EXPECT_EQ(flowers["preview"]["sprite"], "flowers_preview");
    EXPECT_TRUE(fs::exists(Out() / flowers["preview"]["file"].get<std::string>()));

    const json& cake = catalogue["special"][0]["pictures"][0];
    EXPECT_EQ(cake["children"][0]["name"], "base");
    // "base" is stored as the first child although it does not count towards the 3 to 5 pieces, so
    // three pieces give four children.
    EXPECT_EQ(cake["children"].size(), 4u);
    // Two plain strings in braces make a JSON array, so the order of the prerequisites is compared
    // too.
    EXPECT_EQ(cake["requires"], json({"moon", "kite"}));
    EXPECT_EQ(catalogue["special"][0]["picture"]["sprite"], "topic_party");

    EXPECT_EQ(catalogue["squareFrames"][1]["sprite"], "khung hoa");
    EXPECT_EQ(catalogue["wideFrames"][0]["sprite"], "khung go ngang");
    EXPECT_EQ(catalogue["missions"][1]["numberPicture"], 3);
    EXPECT_EQ(catalogue["ui"][0]["sprite"], "question_mark");
    EXPECT_TRUE(fs::exists(Out() / catalogue["squareFrames"][1]["file"].get<std::string>()));
    EXPECT_TRUE(fs::exists(Out() / kContactSheetFile));
}

TEST_F(ContentCompilerTest, ShapeByShapeBoard_ShowsOutlinedSilhouettesOverTheBackdrop) {
    ASSERT_FALSE(Run().report.HasErrors());
    // The build writes two images per picture: the board the pieces go onto and the full picture
    // with the pieces in place.
    const fs::path board = Out() / "sprites/pictures/moon.png";
    const fs::path full = Out() / "sprites/pictures/moon_full.png";
    const uint32_t backdrop = 0xff2040a0;
    // Inside the crescent: the full picture has its yellow, the board a light neutral tone.
    EXPECT_EQ(PixelAt(full, 85, 110), 0xffffd000u);
    const uint32_t inside = PixelAt(board, 85, 110);
    EXPECT_NE(inside, 0xffffd000u);
    // Shifts 0, 8 and 16 pick blue, green and red; alpha at 24 is left out. Each must exceed 200,
    // which rules out a strong colour.
    for (int shift : {0, 8, 16})
        EXPECT_GT((inside >> shift) & 0xff, 200u) << "fill should be light";
    // Just outside its left edge: a darker outline, not the backdrop.
    const uint32_t outline = PixelAt(board, 17, 110);
    // The crescent's left edge is at x = 20, so x = 17 lies three pixels outside it and the
    // outline must reach that far.
    EXPECT_NE(outline, backdrop);
    // The backdrop could not pass this by accident: its blue is 0xa0, which is 160 and not below
    // it.
    for (int shift : {0, 8, 16})
        EXPECT_LT((outline >> shift) & 0xff, 160u) << "outline should be dark";
    // Far from any piece: the backdrop.
    EXPECT_EQ(PixelAt(board, 220, 200), backdrop);
}

TEST_F(ContentCompilerTest, HiddenShapeAndSpecialBoards_AreTheBackdropOnly) {
    ASSERT_FALSE(Run().report.HasErrors());
    // Flowers piece 0 covers (20..150, 20..150) over a green backdrop; cake has no backdrop.
    EXPECT_EQ(PixelAt(Out() / "sprites/pictures/flowers.png", 85, 85), 0xffa0e0a0u);
    // At the same point the full picture shows the piece, which proves that the board's plain
    // backdrop is not just a spot without a piece.
    EXPECT_NE(PixelAt(Out() / "sprites/pictures/flowers_full.png", 85, 85), 0xffa0e0a0u);
    // The shift leaves only alpha, so 0 means fully transparent: without a backdrop the board
    // stays empty.
    EXPECT_EQ(PixelAt(Out() / "sprites/pictures/cake.png", 85, 85) >> 24, 0u);
}

TEST_F(ContentCompilerTest, SoundsManifest_IsCopiedAndEveryPurposeNeedsExistingClips) {
    // The manifest must have a clip for each of these names; a missing one is an error, as the
    // second build shows.
    const char* purposes[] = {"mainSound",    "ingameSound",       "hooraySound",
                              "hooray2Sound", "congratulateSound", "cheerSound",
                              "snapSound",    "touchSound",        "touchSound2"};
    fs::create_directories(Out() / "sounds");
    json manifest = json::object();
    for (const char* purpose : purposes) {
        const std::string file = std::string("sounds/") + purpose + ".wav";
        // Four bytes are enough here, because the build needs the clip to exist and does not
        // reject it for its contents.
        std::ofstream(Out() / file) << "RIFF";
        // The braces build a list with one clip object, since a purpose takes a list of clips even
        // when it has just one.
        manifest[purpose] = json::array({{{"file", file}, {"length", 0.1}, {"loop", false}}});
    }
    // Captures the manifest by reference, so each call writes it as it stands after the latest
    // changes.
    const auto writeManifest = [&] {
        std::ofstream(Out() / "sounds.json", std::ios::trunc) << manifest.dump();
    };
    writeManifest();
    // The manifest's clip paths are relative to the output folder, where the files were created
    // above.
    const CompileResult good = Run(Out() / "sounds.json");
    ASSERT_FALSE(good.report.HasErrors()) << good.report.Text();
    EXPECT_EQ(ReadCatalogue(Out())["sounds"]["snapSound"][0]["file"], "sounds/snapSound.wav");

    // Two different faults go into one build, a clip file that is gone and a purpose that is gone,
    // and both must appear in a single report.
    fs::remove(Out() / "sounds/snapSound.wav");
    manifest.erase("cheerSound");
    writeManifest();
    const CompileResult bad = Run(Out() / "sounds.json");
    ASSERT_TRUE(bad.report.HasErrors());
    EXPECT_NE(bad.report.Text().find("snapSound: clip \"sounds/snapSound.wav\" does not exist"),
              std::string::npos);
    EXPECT_NE(bad.report.Text().find("cheerSound: needs a list of at least one clip"),
              std::string::npos);
    // The good build above did write a catalogue, so the failed one has to remove it, not merely
    // refrain from writing.
    EXPECT_FALSE(fs::exists(Out() / kCatalogueFile));

    // Clips that are not objects, or whose file is not a text, are reported like missing ones.
    manifest["cheerSound"] = json::array({"sounds/cheerSound.wav"});
    manifest["touchSound"] = json::array({{{"file", 7}}});
    writeManifest();
    // The snapSound clip is still missing, so having errors proves little by itself. The messages
    // below are what show that malformed entries are handled without a crash.
    const CompileResult malformed = Run(Out() / "sounds.json");
    ASSERT_TRUE(malformed.report.HasErrors());
    EXPECT_NE(malformed.report.Text().find("cheerSound: clip \"\" does not exist"),
              std::string::npos)
        << malformed.report.Text();
    EXPECT_NE(malformed.report.Text().find("touchSound: clip \"\" does not exist"),
              std::string::npos);
}

TEST_F(ContentCompilerTest, FixedContent_CompilesAgainAfterAFailure) {
    EditJson(kFrames, [](json& j) { j["wideFrames"].erase(1); });
    ASSERT_TRUE(Run().report.HasErrors());
    // Repairs the damaged file from the untouched fixture. Without overwrite_existing, copy_file
    // would throw because the target is there.
    fs::copy_file(FixtureDir() / kFrames, Content() / kFrames,
                  fs::copy_options::overwrite_existing);
    // Uses the same output folder as the failed build, so nothing that run left behind may block a
    // good one.
    const CompileResult again = Run();
    EXPECT_FALSE(again.report.HasErrors()) << again.report.Text();
    EXPECT_TRUE(fs::exists(Out() / kCatalogueFile));
}

}  // namespace
}  // namespace ContentCompiler
