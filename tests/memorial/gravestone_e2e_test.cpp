// A dead pet's last start, played headless: "y" to the gravestone, a key
// at the notice, and the page on the printer port, in CUPS's hands, or kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "lettering/maker.h"
#include "memorial/gravestone_page.h"
#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"
#include "tests/memorial/memorial_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace memorial_testing;
using testing_support::GameDir;
using testing_support::Outcome;
using testing_support::text_row;

// The maker's credit (lines 18-21) in the committed page is that of the
// project's own name; a build for another maker draws other letters there.
bool credit_is_the_committed_one() {
    return std::string_view(MAKER_NAME) == "Nuppelchen-Team";
}

std::vector<std::string> files_starting(const GameDir& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.home())) {
        std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The lines of a text file of this system.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(pc::TEXT_LINE_END, at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + pc::TEXT_LINE_END.size();
    }
    return lines;
}

void expect_page_lines(const std::vector<std::string>& g, const std::vector<std::string>& w) {
    ASSERT_EQ(w.size(), 60u);
    ASSERT_EQ(g.size(), 60u);
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (i >= 17 && i <= 20 && !credit_is_the_committed_one()) continue;
        EXPECT_EQ(g[i], w[i]) << "line " << i + 1;
    }
}

TEST(GravestoneRun, ThePrinterPortGetsTheSixtyLinesOfThePage) {
    GameDir dir;
    install_dead_pet(dir);
    std::string port = (dir.home() / "port.prn").string();
    Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=file:" + port});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    std::string page = dir.read("port.prn");
    EXPECT_EQ(page.size() >= 2 ? page.substr(page.size() - 2) : page, "\r\n");
    expect_page_lines(crlf_lines(page), crlf_lines(expected_page()));

    // Printed: nothing kept instead, nothing said on row 21; the pet is
    // marked for a new one and the readme written as at every end.
    EXPECT_TRUE(files_starting(dir, "ausdruck-").empty());
    EXPECT_EQ(text_row(o.shot("printed"), 21).find("Kein Drucker"), std::string::npos);
    std::vector<std::string> record = testing_support::record_lines(dir);
    ASSERT_EQ(record.size(), 12u);
    EXPECT_EQ(record[0], "\"ja\"");
    EXPECT_TRUE(dir.exists("readnupp.txt"));
}

TEST(GravestoneRun, TheKeepsakeHoldsThePageAsTextAndAsAPicture) {
    GameDir dir;
    install_dead_pet(dir);
    Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=file:" + (dir.home() / "port.prn").string()});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    std::string text = dir.read(std::string(KEEPSAKE) + ".txt");
    expect_page_lines(text_lines(text), text_lines(pc::cp437_page_to_text(expected_page())));

    pc::IndexedImage png = pc::decode_indexed_png(dir.read(std::string(KEEPSAKE) + ".png"));
    ASSERT_EQ(png.width, 80 * 8 + 32);
    ASSERT_EQ(png.height, 60 * 8 + 32);
    auto px = [&](int x, int y) { return png.pixels[static_cast<std::size_t>(y * png.width + x)]; };
    EXPECT_EQ(px(0, 0), 15) << "white paper";
    // Each character cell shows its glyph in black: the heart of line 33
    // and the R of "RUHE" in line 54.
    const auto& font = pc::font_8x8();
    for (auto [line, column, code] :
         {std::tuple{33, 32, 3}, std::tuple{54, 35, int('R')}, std::tuple{60, 30, 0xDC}}) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool ink = (font[code * 8 + y] >> (7 - x)) & 1;
                EXPECT_EQ(px(16 + (column - 1) * 8 + x, 16 + (line - 1) * 8 + y), ink ? 0 : 15)
                    << "line " << line << " column " << column;
            }
        }
    }
}

TEST(GravestoneRun, ASecondStoneOfTheSameDatesKeepsTheFirst) {
    GameDir dir;
    install_dead_pet(dir);
    std::vector<std::string> env = {"NUPPEL_PRINTER=file:" + (dir.home() / "port.prn").string()};
    ASSERT_EQ(run_last_start(dir, env).exit_status, 0);
    std::string first = dir.read(std::string(KEEPSAKE) + ".txt");
    std::string first_png = dir.read(std::string(KEEPSAKE) + ".png");
    dir.write(std::string(KEEPSAKE) + ".txt", first + "mit einer Widmung\r\n");
    install_dead_pet(dir);
    ASSERT_EQ(run_last_start(dir, env).exit_status, 0);
    EXPECT_EQ(dir.read(std::string(KEEPSAKE) + ".txt"), first + "mit einer Widmung\r\n");
    EXPECT_EQ(dir.read(std::string(KEEPSAKE) + ".png"), first_png);
    EXPECT_EQ(dir.read(std::string(KEEPSAKE) + "-2.txt"), first);
    EXPECT_TRUE(dir.exists(std::string(KEEPSAKE) + "-2.png"));
}

struct BirthCase {
    const char* name;
    const char* file;  // geboren.npl in the drive root; "" for none
    const char* printed;
    const char* keepsake;
};

// Shown by its name in test listings.
void PrintTo(const BirthCase& c, std::ostream* os) {
    *os << c.name;
}

const BirthCase BIRTHS[] = {
    {"missing", "", UNKNOWN_BIRTH_DATE.data(), "grabstein-unbekannt-bis-2026-12-23"},
    {"empty_file", "\r\n", UNKNOWN_BIRTH_DATE.data(), "grabstein-unbekannt-bis-2026-12-23"},
    {"empty_text", "\"\"\r\n", UNKNOWN_BIRTH_DATE.data(), "grabstein-unbekannt-bis-2026-12-23"},
    {"earlier_pet", "\"03-15-2025\"\r\n", "03-15-2025", "grabstein-2025-03-15-bis-2026-12-23"},
};

class BirthDateFile : public testing::TestWithParam<BirthCase> {};

TEST_P(BirthDateFile, IsReadFromTheDriveRoot) {
    const BirthCase& c = GetParam();
    GameDir dir;
    install_dead_pet(dir, c.file);
    if (std::string(c.file).empty()) fs::remove(dir.root() / "geboren.npl");
    // The copy beside the game is not the one the stone reads.
    dir.write("geboren.npl", "\"07-07-2007\"\r\n");
    Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=file:" + (dir.home() / "port.prn").string()});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    std::vector<std::string> page = crlf_lines(dir.read("port.prn"));
    ASSERT_EQ(page.size(), 60u);
    std::string want = std::string(23, ' ') + "\xDB  Geschl\x81pft am...: " + c.printed +
                       std::string(6, ' ') + "\xDB" + std::string(12, ' ');
    EXPECT_EQ(page[37], want);
    EXPECT_TRUE(dir.exists(std::string(c.keepsake) + ".txt"));
    EXPECT_TRUE(dir.exists(std::string(c.keepsake) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Files, BirthDateFile, testing::ValuesIn(BIRTHS),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoPrinterCase {
    const char* name;
    bool lp_there;        // an lp on PATH at all
    int lp_exit;          // what it answers
    const char* printer;  // NUPPEL_PRINTER
    bool lp_runs;         // whether it was asked at all
};

// Shown by its name in test listings.
void PrintTo(const NoPrinterCase& c, std::ostream* os) {
    *os << c.name;
}

const NoPrinterCase NO_PRINTER[] = {
    {"no_lp_installed", false, 0, "", false},
    {"job_refused", true, 1, "", true},
    {"queue_refused", true, 1, "buero", true},
    {"queue_name_like_an_option", true, 0, "-oraw", false},
    {"queue_name_with_blank", true, 0, "a b", false},
    {"port_file_unwritable", true, 0, "file:/nonexistent-folder/port.prn", false},
};

class WithoutPrinter : public testing::TestWithParam<NoPrinterCase> {};

TEST_P(WithoutPrinter, TheScreenSaysSoAndThePageIsKept) {
    const NoPrinterCase& c = GetParam();
    GameDir dir;
    install_dead_pet(dir);
    std::string path = c.lp_there ? fake_lp(dir, c.lp_exit) : (dir.home() / "empty").string();
    fs::create_directories(path);
    Outcome o = run_last_start(dir, {"PATH=" + path, std::string("NUPPEL_PRINTER=") + c.printer});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;

    EXPECT_EQ(text_row(o.shot("printed"), 21).substr(0, 39),
              "Kein Drucker bereit. Seite gespeichert.");
    EXPECT_EQ(dir.exists("lp-args"), c.lp_runs);
    std::vector<std::string> kept = files_starting(dir, "ausdruck-");
    ASSERT_EQ(kept.size(), 1u);
    expect_page_lines(text_lines(dir.read(kept[0])),
                      text_lines(pc::cp437_page_to_text(expected_page())));
    EXPECT_NE(o.stderr_text.find("Nicht gedruckt"), std::string::npos) << o.stderr_text;
    EXPECT_TRUE(dir.exists(std::string(KEEPSAKE) + ".png"));
    // The game went on to its end and saved the pet, marked for a new one.
    std::vector<std::string> record = testing_support::record_lines(dir);
    ASSERT_EQ(record.size(), 12u);
    EXPECT_EQ(record[0], "\"ja\"");
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutPrinter, testing::ValuesIn(NO_PRINTER),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe as the printer port with nobody reading it: the game does not wait
// for a reader that never comes, the page is kept and the run goes on to its
// end (the run's own guard would end a game that hung).
TEST(GravestoneRun, APortThatNobodyReadsGivesWayAndThePageIsKept) {
    GameDir dir;
    install_dead_pet(dir);
    fs::path fifo = dir.home() / "port.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=file:" + fifo.string()});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_EQ(text_row(o.shot("printed"), 21).substr(0, 39),
              "Kein Drucker bereit. Seite gespeichert.");
    EXPECT_NE(o.stderr_text.find("port.fifo: niemand liest dort"), std::string::npos)
        << o.stderr_text;
    std::vector<std::string> kept = files_starting(dir, "ausdruck-");
    ASSERT_EQ(kept.size(), 1u);
    expect_page_lines(text_lines(dir.read(kept[0])),
                      text_lines(pc::cp437_page_to_text(expected_page())));
    EXPECT_EQ(testing_support::record_lines(dir).at(0), "\"ja\"");
}

struct QueueCase {
    const char* name;
    const char* printer;
    std::vector<std::string> args;
};

// Shown by its name in test listings.
void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

const QueueCase QUEUES[] = {
    {"default_printer", "", {"-s", "-t", "nuppel"}},
    {"named_queue", "Buero_Drucker.2", {"-s", "-t", "nuppel", "-d", "Buero_Drucker.2"}},
};

class ToCups : public testing::TestWithParam<QueueCase> {};

TEST_P(ToCups, LpGetsThePageAsPostScriptWithItsText) {
    GameDir dir;
    install_dead_pet(dir);
    std::string bin = fake_lp(dir, 0);
    Outcome o =
        run_last_start(dir, {"PATH=" + bin, std::string("NUPPEL_PRINTER=") + GetParam().printer});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    std::vector<std::string> args;
    std::string all = dir.read("lp-args");
    for (std::size_t at = 0; at < all.size();) {
        std::size_t nl = all.find('\n', at);
        args.push_back(all.substr(at, nl - at));
        at = nl + 1;
    }
    EXPECT_EQ(args, GetParam().args);
    std::string ps = dir.read("lp-stdin");
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(ps.find("(RUHE IN FRIEDEN!)"), std::string::npos);
    EXPECT_NE(ps.find("(Geschl\\374pft am...: 12-01-2026)"), std::string::npos);
    EXPECT_NE(ps.find("(Gestorben am....: 12-23-2026)"), std::string::npos);
    EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
    EXPECT_TRUE(files_starting(dir, "ausdruck-").empty());
    EXPECT_EQ(text_row(o.shot("printed"), 21).find("Kein Drucker"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Targets, ToCups, testing::ValuesIn(QUEUES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GravestoneRun, AnsweringNoPrintsNothingAndKeepsNothing) {
    GameDir dir;
    install_dead_pet(dir);
    std::string bin = fake_lp(dir, 0);
    Outcome o = run_last_start(dir, {"PATH=" + bin, "NUPPEL_PRINTER="}, "n");
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    EXPECT_FALSE(dir.exists("lp-args"));
    EXPECT_TRUE(files_starting(dir, "grabstein-").empty());
    EXPECT_EQ(testing_support::record_lines(dir).at(0), "\"ja\"");
}

}  // namespace
