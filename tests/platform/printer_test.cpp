// The printer: which queue names reach lp, pages that cannot be printed,
// keepsakes that never replace one another, and the PostScript page.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/devices/files.h"
#include "platform/devices/new_file.h"
#include "platform/devices/postscript_page.h"
#include "platform/pc.h"
#include "platform/pc/spooler.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

struct QueueCase {
    const char* name;
    std::string queue;
    bool valid;
};

// Shown by its name in test listings.
void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

const QueueCase QUEUES[] = {
    {"plain", "nuppel-pdf", true},
    {"capitals_digits_underscore", "HP_LaserJet_4", true},
    {"with_dot", "buero.2", true},
    {"one_letter", "a", true},
    {"longest", std::string(127, 'q'), true},
    {"too_long", std::string(128, 'q'), false},
    {"empty", "", false},
    {"option", "-o", false},
    {"option_with_value", "-oraw", false},
    {"hidden", ".drucker", false},
    {"blank", "a b", false},
    {"shell_words", "q;rm", false},
    {"instance", "q/inst", false},
    {"remote", "q@host", false},
    {"line_end", "q\n", false},
    {"umlaut", "B\xC3\xBCro", false},
    {"quote", "q'", false},
};

class QueueNames : public testing::TestWithParam<QueueCase> {};

TEST_P(QueueNames, AreTakenOnlyWhenTheyCanBeNothingButAName) {
    EXPECT_EQ(pc::valid_queue_name(GetParam().queue), GetParam().valid);
    pc::PrinterTarget t = pc::printer_target(GetParam().queue.c_str());
    if (GetParam().queue.empty()) {
        EXPECT_EQ(t.kind, pc::PrinterTarget::Kind::default_printer);
        return;
    }
    EXPECT_EQ(t.kind, GetParam().valid ? pc::PrinterTarget::Kind::queue
                                       : pc::PrinterTarget::Kind::bad_queue);
    std::vector<std::string> args = pc::lp_arguments(t);
    if (GetParam().valid) {
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(args[4], "-d");
        EXPECT_EQ(args[5], GetParam().queue);
    } else {
        EXPECT_EQ(std::find(args.begin(), args.end(), GetParam().queue), args.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, QueueNames, testing::ValuesIn(QUEUES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterTarget, ReadsTheSetting) {
    EXPECT_EQ(pc::printer_target(nullptr).kind, pc::PrinterTarget::Kind::default_printer);
    pc::PrinterTarget f = pc::printer_target("file:/tmp/port.prn");
    EXPECT_EQ(f.kind, pc::PrinterTarget::Kind::file);
    EXPECT_EQ(f.name, "/tmp/port.prn");
}

// Runs a test inside a fresh folder, the printer port going nowhere.
class PrinterFolder : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.entered());
        dir_ = folder_.path();
        setenv("NUPPEL_PRINTER", "file:/nonexistent-folder/port.prn", 1);
    }
    void TearDown() override { unsetenv("NUPPEL_PRINTER"); }
    std::string get(const std::string& name) const { return testing_support::slurp(dir_ / name); }
    std::vector<std::string> names(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    testing_support::WorkingFolder folder_;
    fs::path dir_;
};

TEST_F(PrinterFolder, TwoUnprintedPagesInTheSameSecondAreKeptApart) {
    testing_support::TestMachine tm;
    printer_print("Erste Seite");
    EXPECT_EQ(printer_end_page(), PrintOutcome::kept);
    printer_print("Zweite Seite für dich");
    EXPECT_EQ(printer_end_page(), PrintOutcome::kept);
    std::vector<std::string> kept = names("ausdruck-");
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> pages = {get(kept[0]), get(kept[1])};
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages[0], "Erste Seite\n");
    EXPECT_EQ(pages[1], "Zweite Seite für dich\n");
}

TEST_F(PrinterFolder, APageThatCannotBeKeptEitherIsLost) {
    testing_support::TestMachine tm;
    // A working directory that is gone takes no new file, whoever asks.
    fs::path gone = dir_ / "weg";
    fs::create_directory(gone);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    fs::remove(gone);
    printer_print("Ruhe in Frieden");
    EXPECT_EQ(printer_end_page(), PrintOutcome::lost);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
}

TEST_F(PrinterFolder, AnEmptyPageSendsNothing) {
    testing_support::TestMachine tm;
    EXPECT_EQ(printer_end_page(), PrintOutcome::printed);
    EXPECT_TRUE(names("ausdruck-").empty());
}

TEST_F(PrinterFolder, AKeepsakeNeverReplacesAnEarlierOne) {
    testing_support::TestMachine tm;
    ASSERT_TRUE(keep_page("stein", {"erste"}));
    ASSERT_TRUE(keep_page("stein", {"zweite"}));
    std::ofstream(dir_ / "stein-3.png") << "ein Bild von Hand";
    ASSERT_TRUE(keep_page("stein", {"dritte"}));
    EXPECT_EQ(get("stein.txt"), "erste\n");
    EXPECT_EQ(get("stein-2.txt"), "zweite\n");
    EXPECT_FALSE(fs::exists(dir_ / "stein-3.txt")) << "a name half taken is passed over";
    EXPECT_EQ(get("stein-3.png"), "ein Bild von Hand");
    EXPECT_EQ(get("stein-4.txt"), "dritte\n");
    for (const char* png : {"stein.png", "stein-2.png", "stein-4.png"}) {
        EXPECT_EQ(get(png).substr(1, 3), "PNG") << png;
    }
}

TEST_F(PrinterFolder, AKeepsakeNameStaysInTheGameDirectory) {
    testing_support::TestMachine tm;
    for (const char* bad : {"../stein", "a/b", ".stein", "", "-stein", "st ein"}) {
        EXPECT_FALSE(keep_page(bad, {"x"})) << bad;
    }
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PrinterFolder, ANewFileNeverReplacesOne) {
    std::ofstream(dir_ / "alt.txt") << "alt";
    EXPECT_EQ(pc::write_new_host_file("alt.txt", "neu"), pc::NewFile::exists);
    EXPECT_EQ(get("alt.txt"), "alt");
    EXPECT_EQ(pc::write_new_host_file("neu.txt", "neu"), pc::NewFile::made);
    EXPECT_EQ(get("neu.txt"), "neu");
    EXPECT_EQ(pc::first_free_name("alt", ".txt", "dazu"), "alt-2.txt");
    EXPECT_EQ(names("."), std::vector<std::string>{}) << "no temporary file is left behind";
}

TEST(PostScriptPage, SetsLettersAsTextAndGraphicsAsGlyphs) {
    std::string page = "  RUHE (IN) \\ FRIEDEN!  \r\n\x03 Geschl\x81pft\r\n";
    std::string ps = pc::postscript_page(page, "nuppel");
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n%%Title: nuppel\n", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
    EXPECT_NE(ps.find("(RUHE \\(IN\\) \\\\ FRIEDEN!) 2 0 T\n"), std::string::npos) << ps;
    // The heart is byte 3: its eight rows of the VGA glyph, in column 0 of line 1.
    EXPECT_NE(ps.find("<6CFEFEFE7C381000> 0 1 G\n"), std::string::npos) << ps;
    EXPECT_NE(ps.find("(Geschl\\374pft) 2 1 T\n"), std::string::npos) << ps;
    EXPECT_NE(ps.find("restore showpage\n%%Trailer\n%%EOF\n"), std::string::npos);
}

TEST(PostScriptPage, GoesOnToAnotherSheetAfterSixtyLinesAndCutsLongLines) {
    std::string page;
    for (int i = 0; i < 61; ++i) page += "Zeile\r\n";
    std::string ps = pc::postscript_page(page, "nuppel");
    EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
    EXPECT_NE(ps.find("%%Page: 2 2\nsave F setfont\n(Zeile) 0 0 T\n"), std::string::npos);
    std::string wide = pc::postscript_page(std::string(79, ' ') + "ab\r\n", "nuppel");
    EXPECT_NE(wide.find("(a) 79 0 T\n"), std::string::npos) << wide;
}

}  // namespace
