/*
 * Turns the command line into an AppOptions value, supplies the help text, and converts safe-area
 * insets into a rectangle. Parsing is one left-to-right pass in which an option's value is
 * consumed together with its name, followed by checks on combinations that make no sense. The
 * first mistake ends it with an empty result and a message in the caller's string, so no
 * half-filled options get out. Insets are stored as typed and become a rectangle later, through
 * SafeAreaFromInsets, once the screen size is known.
 */
#include "app/app_options.h"

#include <algorithm>
#include <charconv>

#include "engine/backend/backend.h"

namespace ShapePuzzle {
namespace {
// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves end short of the text's end and fails. It skips no blanks and takes no sign for an
// unsigned type, so " 5", "+5" and "-5" fail too. A number above 4294967295 sets ec and is refused
// instead of wrapping.
bool ParseUint(const std::string& text, std::uint32_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Reads exactly four numbers parted by commas. On failure the out array may already hold the
// earlier parts, so callers must use it only after a true result.
bool ParseInsets(const std::string& text, std::array<int, 4>& out) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const auto comma = text.find(',', start);
        const bool last = i == 3;
        // A comma has to follow each of the first three parts and none may follow the fourth.
        // "1,2,3" fails at i = 2, where the comma is missing, and "1,2,3,4,5" fails at i = 3,
        // where there is one too many.
        if (last != (comma == std::string::npos)) return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        std::uint32_t value = 0;
        // An empty part, as in "1,,3,4", is refused by ParseUint. The upper limit also keeps the
        // cast to int below in range.
        if (!ParseUint(part, value) || value > 16384) return false;
        out[static_cast<std::size_t>(i)] = static_cast<int>(value);
        start = comma + 1;
    }
    return true;
}
}  // namespace

// The error pointer is written without a null check, so callers must pass a real string; it is
// left alone on success. When an option is repeated, the later value replaces the earlier one.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args,
                                          std::string* error) {
    AppOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the current one and moves i onto it, so the loop's own ++i then
        // steps past it. Whatever comes next is taken as the value, even if it looks like an
        // option: "--script --mute" names a script "--mute" and does not mute.
        const auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a mistake elsewhere on the line is reported instead
            // of the help being shown.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--mute") {
            options.mute = true;
        } else if (arg == "--offline") {
            options.offline = true;
        } else if (arg == "--frame-times") {
            options.frameTimes = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--online") {
            options.online = true;
        } else if (arg == "--script") {
            if (!value(&v)) return std::nullopt;
            options.script = v;
        } else if (arg == "--scene") {
            if (!value(&v)) return std::nullopt;
            // Any name is accepted here. Scenes are registered only after parsing, so RunApp is
            // where an unknown one is turned down.
            options.scene = v;
        } else if (arg == "--data-dir") {
            if (!value(&v)) return std::nullopt;
            options.dataDir = v;
        } else if (arg == "--size") {
            if (!value(&v)) return std::nullopt;
            const auto size = Engine::BackendOptions::ParseSize(v);
            if (!size) {
                *error = "--size wants WxH, e.g. 1280x720 (16 to 16384 each), not '" + v + "'";
                return std::nullopt;
            }
            // A headless run takes its screen size straight from these two; a window run passes
            // them to the backend and then works with the screen size the backend reports.
            options.width = size->width;
            options.height = size->height;
        } else if (arg == "--renderer") {
            if (!value(&v)) return std::nullopt;
            const auto renderer = Engine::BackendOptions::ParseRenderer(v);
            if (!renderer) {
                *error = "--renderer wants auto, engine or sdl, not '" + v + "'";
                return std::nullopt;
            }
            options.renderer = *renderer;
        } else if (arg == "--seed") {
            if (!value(&v)) return std::nullopt;
            std::uint32_t seed = 0;
            if (!ParseUint(v, seed)) {
                *error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
            // Zero is a valid seed and differs from giving none: without the option a headless run
            // uses 1, while a window run draws a random seed.
            options.seed = seed;
        } else if (arg == "--monkey") {
            if (!value(&v)) return std::nullopt;
            std::uint32_t events = 0;
            if (!ParseUint(v, events) || events == 0) {
                *error = "--monkey wants a number of events above 0, not '" + v + "'";
                return std::nullopt;
            }
            options.monkey = events;
        } else if (arg == "--safe-area") {
            if (!value(&v)) return std::nullopt;
            std::array<int, 4> insets{};
            if (!ParseInsets(v, insets)) {
                *error = "--safe-area wants L,T,R,B insets in pixels, not '" + v + "'";
                return std::nullopt;
            }
            // Not checked against the screen here, because a --size later on the line can still
            // change it; SafeAreaFromInsets does the clamping.
            options.safeArea = insets;
        } else {
            *error = "unknown option '" + arg + "' (see --help)";
            return std::nullopt;
        }
    }
    // The combination checks wait until the loop is over so that the order of options does not
    // matter: "--monkey 50 --headless" is as good as the reverse.
    if (options.monkey && !options.headless) {
        *error = "--monkey runs headless only: add --headless";
        return std::nullopt;
    }
    if (options.offline && options.online) {
        *error = "--offline and --online cannot run together";
        return std::nullopt;
    }
    // RunHeadless handles the monkey first and returns, so a script given along with it would be
    // silently ignored.
    if (options.monkey && options.script) {
        *error = "--monkey and --script cannot run together";
        return std::nullopt;
    }
    return options;
}

// The defaults quoted in this text are typed by hand, such as 1920x1080 for --size; change them
// together with the initial values in AppOptions.
std::string AppUsage() {
    return "Usage: shape-puzzle [options]\n"
           "\n"
           "A picture puzzle game for young children.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "  --headless           no window: render offscreen on a virtual clock (1/60 s frames)\n"
           "  --script FILE        run the commands in FILE (headless: exit when it ends;\n"
           "                       without a script --headless draws one frame and exits)\n"
           "  --scene NAME         start in this scene instead of the game's start-up scene\n"
           "                       (\"Sample\" is the engine's sample scene)\n"
           "  --data-dir DIR       keep preferences and files in DIR instead of\n"
           "                       $XDG_DATA_HOME/shape-puzzle\n"
           "  --size WxH           window or offscreen size in pixels (default 1920x1080)\n"
           "  --fullscreen         start fullscreen (F11 toggles)\n"
           "  --mute               no sound\n"
           "  --renderer WHO       who draws the window: engine (its own software renderer),\n"
           "                       sdl (SDL's renderer) or auto (the default: the engine where\n"
           "                       SDL's renderer runs on the CPU, such as llvmpipe)\n"
           "  --seed N             seed the random numbers (repeatable runs)\n"
           "  --safe-area L,T,R,B  simulate screen insets (notches) in pixels\n"
           "  --offline            behave as if there were no network\n"
           "  --online             count the network as reachable even when no interface is up\n"
           "                       (runs against a local ad server on a machine without one)\n"
           "  --verbose            print every log line on the terminal (by default only\n"
           "                       warnings and errors; the log file always has every line)\n"
           "  --frame-times        time every frame on the machine's clock (the limiter's sleep\n"
           "                       left out) and log \"FRAMES: N frames, median, p95, max\" at\n"
           "                       the end; the script command frame-times needs it\n"
           "  --monkey N           with --headless: N seeded random events (taps, drags, back,\n"
           "                       waits) over every screen they reach; exit 1 with the seed at\n"
           "                       the first crash, unexpected error line, stuck state or stored\n"
           "                       record that does not parse (data in a fresh temporary folder\n"
           "                       unless --data-dir; --seed picks the run)\n"
           "\n"
           "Script commands (one a line, # starts a comment):\n"
           "  tap T, press T, move T, release, drag T1 T2, wait SECONDS (game time),\n"
           "  wait-real SECONDS, wait-until PATH [SECONDS] (until the object is shown, at most\n"
           "  SECONDS of real time, 10 by default), wait-log TEXT [SECONDS] (until one more log\n"
           "  line holds TEXT than earlier wait-logs for it took; quote a TEXT with blanks),\n"
           "  show PATH (an object shown in front of its siblings), frame-times PATH (the frames\n"
           "  since the last frame-times: count, median, p95, max; with --frame-times), back,\n"
           "  screenshot PATH, dump-log PATH,\n"
           "  dump-prefs PATH, dump-tree PATH (every object: path, active 1/0, screen x,y,w,h,\n"
           "  text, an image's sprite and colour),\n"
           "  dump-audio PATH (per clip: the times it began to sound, the voices sounding now;\n"
           "  --headless or --mute), quit\n"
           "A target T is an object path from the scene root (\"Canvas/PlayButton\"; quote it\n"
           "when it has spaces and the command takes two targets) or screen pixels X,Y with the\n"
           "origin at the BOTTOM-LEFT corner and y going up.\n"
           "Exit status: 0 done, 1 start-up failure or a monkey fault, 2 bad arguments or a\n"
           "failing script.\n";
}

// The insets come as left, top, right, bottom, while the result is x, y, width, height. On a
// 1920x1080 screen, insets 100,50,200,30 give x 100, y 30, width 1620 and height 1000. Insets are
// expected to be zero or more, which ParseInsets ensures.
Engine::Rect SafeAreaFromInsets(const std::array<int, 4>& insets, int width, int height) {
    // Left and top are served first, and right and bottom get at most what remains. With width
    // 100, left 80 and right 50, right is cut to 20 and the area's width is 0.
    const int left = std::min(insets[0], width), right = std::min(insets[2], width - left);
    const int top = std::min(insets[1], height), bottom = std::min(insets[3], height - top);
    // With the origin at the bottom, y is the bottom inset; the top inset only shortens the
    // height.
    return {static_cast<float>(left), static_cast<float>(bottom),
            static_cast<float>(width - left - right), static_cast<float>(height - top - bottom)};
}

}  // namespace ShapePuzzle
