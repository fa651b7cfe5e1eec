// What `cmake --install` puts where, as a packager and a desktop find it:
// the programs, the menu entry, the metainfo, the icons of the chick, the
// manual page; and the installed game finding its title program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/hostile_disk.h"
#include "tests/support/player_tools.h"

namespace fs = std::filesystem;
using testing_support::find_tool;
using testing_support::GameDir;
using testing_support::run_tool;
using testing_support::slurp;

namespace {

const std::string APP_ID = NUPPEL_APP_ID;
const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

std::string gunzip(const std::string& bytes) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

// An RGBA picture as the icon maker writes it (8 bits, colour type 6, no
// filter); empty on anything else.
struct Rgba {
    int width = 0, height = 0;
    std::string px;  // 4 bytes a pixel
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(px.data()) +
               (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

std::uint32_t be32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

Rgba decode_rgba_png(const std::string& png) {
    Rgba img;
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return img;
    std::string idat;
    int w = 0, h = 0;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::uint32_t len = be32(png, at);
        std::string type = png.substr(at + 4, 4);
        if (at + 12 + len > png.size()) return img;
        if (type == "IHDR") {
            w = static_cast<int>(be32(png, at + 8));
            h = static_cast<int>(be32(png, at + 12));
            if (png[at + 16] != 8 || png[at + 17] != 6) return img;
        } else if (type == "IDAT") {
            idat += png.substr(at + 8, len);
        }
        at += 12 + len;
    }
    std::string raw(static_cast<std::size_t>(w) * h * 4 + h, '\0');
    uLongf size = static_cast<uLongf>(raw.size());
    if (w <= 0 || uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                             reinterpret_cast<const Bytef*>(idat.data()),
                             static_cast<uLong>(idat.size())) != Z_OK) {
        return img;
    }
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y) {
        std::size_t row = static_cast<std::size_t>(y) * (w * 4 + 1);
        if (raw[row] != 0) return {};
        img.px += raw.substr(row + 1, static_cast<std::size_t>(w) * 4);
    }
    return img;
}

// One installation into a fresh prefix for all tests of this file.
class Installed : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new GameDir;
        install_ = run_tool({NUPPEL_CMAKE_COMMAND, "--install", NUPPEL_BIN_DIR, "--prefix",
                             (prefix_->home() / "usr").string()});
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out; }
    static fs::path path(const std::string& relative) { return prefix_->home() / "usr" / relative; }

    static GameDir* prefix_;
    static testing_support::ToolRun install_;
};

GameDir* Installed::prefix_ = nullptr;
testing_support::ToolRun Installed::install_;

TEST_F(Installed, EveryFileLandsWhereDesktopsAndManLookForIt) {
    std::vector<std::string> wanted = {
        "bin/nuppel",
        "libexec/nuppel/vorspann",
        "share/applications/" + APP_ID + ".desktop",
        "share/metainfo/" + APP_ID + ".metainfo.xml",
        "share/doc/nuppel/copyright",
    };
    for (int size : ICON_SIZES) {
        wanted.push_back("share/icons/hicolor/" + std::to_string(size) + "x" +
                         std::to_string(size) + "/apps/nuppel.png");
    }
    for (const std::string& w : wanted) EXPECT_TRUE(fs::is_regular_file(path(w))) << w;
    EXPECT_TRUE(fs::is_regular_file(path("share/man/man6/nuppel.6.gz")) ||
                fs::is_regular_file(path("share/man/man6/nuppel.6")));
    auto exec = fs::perms::owner_exec;
    EXPECT_NE(fs::status(path("bin/nuppel")).permissions() & exec, fs::perms::none);
    EXPECT_NE(fs::status(path("libexec/nuppel/vorspann")).permissions() & exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(path("bin/vorspann"))) << "the title program is no command of its own";
}

TEST_F(Installed, TheMenuEntryStartsTheGameWithItsIcon) {
    std::string entry = slurp(path("share/applications/" + APP_ID + ".desktop"));
    EXPECT_NE(entry.find("\nExec=nuppel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=nuppel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos) << entry;
    // The class the window sets for itself (WM_CLASS), so a dock finds its entry.
    EXPECT_NE(entry.find("\nStartupWMClass=nuppel\n"), std::string::npos) << entry;
    std::string meta = slurp(path("share/metainfo/" + APP_ID + ".metainfo.xml"));
    EXPECT_NE(meta.find("<id>" + APP_ID + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + APP_ID + ".desktop</launchable>"),
              std::string::npos);
    if (std::string tool = find_tool("desktop-file-validate"); !tool.empty()) {
        auto r = run_tool({tool, path("share/applications/" + APP_ID + ".desktop").string()});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
    }
    if (std::string tool = find_tool("appstreamcli"); !tool.empty()) {
        auto r = run_tool({tool, "validate", "--no-net", "--pedantic",
                           path("share/metainfo/" + APP_ID + ".metainfo.xml").string()});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("W:"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("E:"), std::string::npos) << r.out;
    }
}

// The icons are the chick as the game draws it: yellow in the middle,
// transparent at the corners, square, in every size.
TEST_F(Installed, TheIconsAreTheChickInEverySize) {
    for (int size : ICON_SIZES) {
        SCOPED_TRACE(size);
        std::string s = std::to_string(size);
        Rgba icon =
            decode_rgba_png(slurp(path("share/icons/hicolor/" + s + "x" + s + "/apps/nuppel.png")));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        for (auto [cx, cy] :
             {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(icon.at(cx, cy)[3], 0) << "corner " << cx << "," << cy;
        }
        // Below the eyes and beside the beak: the chick's yellow body.
        const unsigned char* body = icon.at(size / 4, size * 5 / 8);
        EXPECT_EQ(body[3], 255);
        EXPECT_GT(body[0], 200);
        EXPECT_GT(body[1], 200);
        EXPECT_LT(body[2], 160);
    }
}

std::string manual_page() {
    fs::path gz = fs::path(NUPPEL_BIN_DIR) / "packaging/nuppel.6";
    return slurp(gz);
}

// The manual names every option that --help names.
TEST_F(Installed, TheManualPageNamesEveryOptionOfHelp) {
    auto help = run_tool({path("bin/nuppel").string(), "--help"});
    ASSERT_EQ(help.status, 0);
    std::string man = manual_page();
    fs::path gz = path("share/man/man6/nuppel.6.gz");
    if (fs::exists(gz)) {
        EXPECT_EQ(gunzip(slurp(gz)), man) << "the installed page is the built one";
    }
    std::string plain = std::regex_replace(man, std::regex(R"(\\-)"), "-");
    std::set<std::string> options;
    std::regex option(R"(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert(it->str());
    }
    ASSERT_GE(options.size(), 8u) << help.out;
    for (const std::string& o : options) EXPECT_NE(plain.find(o), std::string::npos) << o;
    for (const char* section :
         {".SH OPTIONS", ".SH KEYS", ".SH ENVIRONMENT", ".SH FILES", ".SH EXIT STATUS"}) {
        EXPECT_NE(man.find(section), std::string::npos) << section;
    }
    for (const char* name : {"NUPPEL_HOME", "NUPPEL_PRINTER", "XDG_DATA_HOME"}) {
        EXPECT_NE(man.find(name), std::string::npos) << name;
    }
    if (std::string groff = find_tool("groff"); !groff.empty()) {
        auto r = run_tool({groff, "-man", "-ww", "-z",
                           (fs::path(NUPPEL_BIN_DIR) / "packaging/nuppel.6").string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "") << "the page sets without warnings";
    }
}

// A pet saved on 12-23-2026, so that the start runs the title program; the
// script's first key passes the title.
std::string start_with_title(const GameDir& dir, const fs::path& nuppel) {
    testing_support::Record r;
    dir.install_record(r.lines());
    dir.write("speed.txt", "1000\r\n");
    auto out = testing_support::run_program(
        dir, {nuppel.string(), "--headless", "--start", "2026-12-23 10:00:00", "--script",
              (dir.home() / "script.txt").string()});
    EXPECT_EQ(out.exit_status, 0) << out.stderr_text;
    return out.stderr_text;
}

TEST_F(Installed, TheGameFindsItsTitleProgramInLibexec) {
    GameDir dir;
    dir.write("script.txt", "key SPACE\nwait 20\nkey ESC\nwait 30\n");
    EXPECT_EQ(start_with_title(dir, path("bin/nuppel")), "");
}

TEST_F(Installed, TheGameOpensItsWindowFromLibexec) {
    if (!fs::exists(testing_support::bin_path("nuppel-sdl.so")))
        GTEST_SKIP() << "built without SDL";
    EXPECT_TRUE(fs::is_regular_file(path("libexec/nuppel/nuppel-sdl.so")));
    GameDir dir;
    int pid =
        testing_support::start_program(dir, {path("bin/nuppel").string(), "--frontend", "sdl"},
                                       {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(pid, 0);
    // Until the module is in memory (the guard only against a hang: a
    // sanitized build loads slowly).
    std::string maps;
    testing_support::wait_until(
        [&] {
            maps = slurp("/proc/" + std::to_string(pid) + "/maps");
            return maps.find("nuppel-sdl.so") != std::string::npos;
        },
        120);
    kill(pid, SIGTERM);
    EXPECT_EQ(testing_support::wait_program(pid), 0) << dir.read("stderr.txt");
    EXPECT_NE(maps.find(fs::canonical(path("libexec/nuppel/nuppel-sdl.so")).string()),
              std::string::npos)
        << dir.read("stderr.txt");
}

TEST_F(Installed, AMissingTitleProgramIsNamedInOneLine) {
    // A copy of the installation without vorspann.
    GameDir copy;
    fs::copy(path(""), copy.home() / "usr", fs::copy_options::recursive);
    fs::path usr = fs::canonical(copy.home() / "usr");
    fs::remove(usr / "libexec/nuppel/vorspann");
    GameDir dir;
    dir.write("script.txt", "key SPACE\nwait 20\nkey ESC\nwait 30\n");
    std::string err = start_with_title(dir, usr / "bin/nuppel");
    EXPECT_EQ(err,
              "nuppel: Befehl oder Dateiname nicht gefunden: " + (usr / "bin/vorspann").string() +
                  " fehlt, " + (usr / "libexec/nuppel/vorspann").string() +
                  " ebenso; das Spiel geht ohne Vorspann weiter\n");
}

}  // namespace
