// Field files, number conversion, DOS names and the command processor.
#include "platform/devices/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/pc.h"
#include "platform/pc/system.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// Runs a test inside a fresh folder with the drive-root stand-in.
class InFolder : public ::testing::Test {
  protected:
    // The code under test gets bare names such as "f.npl" and resolves them against the process's
    // current folder, while the checks go through dir_, so both must mean the same place. If
    // entering the folder fails, the fatal assertion keeps the test body from running in some
    // other folder.
    void SetUp() override {
        ASSERT_TRUE(folder_.entered());
        dir_ = folder_.path();
        fs::create_directory(dir_ / pc::ROOT_STANDIN);
    }
    // Binary mode keeps \r\n and \x1a byte for byte. The stream is a temporary that closes at the
    // end of the statement, so the file is complete before anything reads it; an existing file of
    // that name is replaced.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) { return testing_support::slurp(dir_ / name); }
    testing_support::WorkingFolder folder_;
    fs::path dir_;
};

using Fields = std::vector<std::string>;

}  // namespace

TEST_F(InFolder, FieldsAreReadAsTheOldInputStatementDid) {
    struct Case {
        std::string file;
        Fields fields;
    };
    // Commas and line ends both part fields, but a comma inside quotes belongs to the field: "a,b"
    // stays one. What follows a closing quote up to the next comma is dropped, an empty line
    // counts as an empty field, and \x1a ends the file wherever it stands. That literal is split
    // in two because the "af" of "after" would otherwise be read as more hex digits.
    std::vector<Case> cases = {
        {"\"ja\"\r\n", {"ja"}},
        {"\"a,b\"\r\n12\r\n", {"a,b", "12"}},
        {"  \"spaced\"  \r\n  7  \r\n", {"spaced", "7"}},
        {"1,2,3\r\n", {"1", "2", "3"}},
        {"\"quoted\" tail,next\r\n", {"quoted", "next"}},
        {"unix\nlines\n", {"unix", "lines"}},
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"no line end", {"no line end"}},
        {"cut\x1a"
         "after ctrl-z\r\n",
         {"cut"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        put("f.npl", c.file);
        auto got = read_fields("f.npl");
        // An empty file must give an empty list; no value at all is kept for files that cannot be
        // read.
        ASSERT_TRUE(got.has_value()) << c.file;
        EXPECT_EQ(*got, c.fields) << c.file;
    }
}

TEST_F(InFolder, ReadingStopsAtTheFieldLimitAndMissingFilesAreReported) {
    std::string many;
    for (int i = 0; i < 3000; ++i) many += std::to_string(i) + "\r\n";
    put("many.npl", many);
    // The fields count up from 0, so the 2001st and last one taken is "2000"; the other 999 are
    // left unread.
    auto got = read_fields("many.npl", 2001);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), 2001u);
    EXPECT_EQ(got->back(), "2000");
    EXPECT_FALSE(read_fields("missing.npl").has_value());
    fs::create_directory(dir_ / "adir");
    EXPECT_FALSE(read_fields("adir").has_value()) << "a folder is no file";
}

TEST_F(InFolder, WrittenFilesHoldQuotedTextsAndBareNumbersWithCrLf) {
    FieldWriter w;
    w.text("nein")
        .number(4)
        .number(-5)
        .number(123)
        .number(0.5)
        .number(1000)
        .text("04-22-2001")
        .line("raw");
    ASSERT_TRUE(write_file("out.npl", w));
    EXPECT_EQ(get("out.npl"),
              "\"nein\"\r\n4\r\n-5\r\n123\r\n.5\r\n1000\r\n\"04-22-2001\"\r\nraw\r\n");
    // What is written reads back the same.
    auto back = read_fields("out.npl");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)[0], "nein");
    // Five numbers stand between the two texts, which puts the date at index 6.
    EXPECT_EQ((*back)[6], "04-22-2001");
    // No temporary file is left beside it.
    int files = 0;
    // Only regular files count, so the drive-root folder made in SetUp does not disturb the
    // expected 1.
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(Numbers, LeadingNumericPartAndHalfToEven) {
    struct Case {
        const char* text;
        double value;
        std::int16_t as_int;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Values beyond
    // 16 bits stop at 32767 or -32768 instead of wrapping round. D marks an exponent as E does, so
    // "1D2" is 100, and text without a leading number is 0.
    const Case cases[] = {
        {"4", 4, 4},
        {"  -12abc", -12, -12},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"-2.5", -2.5, -2},
        {".5", 0.5, 0},
        {"1.5e1", 15, 15},
        {"1D2", 100, 100},
        {"abc", 0, 0},
        {"", 0, 0},
        {"+7", 7, 7},
        {"99999", 99999, 32767},
        {"-99999", -99999, -32768},
        {"1e400", HUGE_VAL, 32767},
        {"1e-400", 0, 0},
        {"12 34", 12, 12},
        {"-", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_to_number(c.text), c.value) << c.text;
        EXPECT_EQ(to_int16(text_to_number(c.text)), c.as_int) << c.text;
    }
    // A value too large for single precision is held at the largest finite float, not turned into
    // infinity.
    EXPECT_EQ(to_single(1e300), FLT_MAX);
    EXPECT_EQ(to_single(20.0), 20.0f);
}

TEST(DosNames, MapIntoTheGameDirectoryOrTheRootStandIn) {
    struct Case {
        const char* dos;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"nuppel.npl", "nuppel.npl"},
        {"C:\\nuppel.npl", "laufwerk-c/nuppel.npl"},
        {"c:\\GEBOREN.NPL", "laufwerk-c/geboren.npl"},
        {"D:\\x.npl", "laufwerk-c/x.npl"},
        {"C:\\", "laufwerk-c"},
        {"..\\x", std::nullopt},
        {"C:\\..\\..\\etc\\passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"sub\\file.txt", "sub/file.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::host_path(c.dos), c.host) << c.dos;
}

TEST_F(InFolder, CommandProcessorKnowsItsThreeCommandsAndNothingElse) {
    testing_support::TestMachine tm;
    run_command("cd >pfad.npl");
    EXPECT_EQ(get("pfad.npl"), fs::current_path().string() + "\r\n");

    put("nuppel.npl", "\"ja\"\r\n");
    // With only a drive root as target the copy keeps its source's name; the next command names
    // the target file itself.
    run_command("copy nuppel.npl C:\\");
    EXPECT_EQ(get("laufwerk-c/nuppel.npl"), "\"ja\"\r\n");
    run_command("COPY nuppel.npl c:\\other.npl");
    EXPECT_EQ(get("laufwerk-c/other.npl"), "\"ja\"\r\n");

    // Nothing of these may run or touch anything.
    for (const char* bad : {"del nuppel.npl", "copy nuppel.npl C:\\ & rm -rf /", "cd >x; touch y",
                            "vorspann.exe; echo hi", "copy ../../etc/passwd C:\\", "echo hi >x"}) {
        run_command(bad);
    }
    // Each check matches a command above: a deletion that ran would lose this file, and a shell
    // would have left y or x behind.
    EXPECT_EQ(get("nuppel.npl"), "\"ja\"\r\n");
    EXPECT_FALSE(fs::exists(dir_ / "y"));
    EXPECT_FALSE(fs::exists(dir_ / "x"));
    EXPECT_FALSE(fs::exists(dir_ / "laufwerk-c" / "passwd"));
}

TEST_F(InFolder, CopyOfAMissingFileSaysSoOnTheScreenAndChangesNothing) {
    testing_support::TestMachine tm;
    put("laufwerk-c/nuppel.npl", "old\r\n");
    run_command("copy nuppel.npl C:\\");
    // The old copy survives only if the source is found missing before the target is opened for
    // writing.
    EXPECT_EQ(get("laufwerk-c/nuppel.npl"), "old\r\n");
    // The message went to the text layer.
    int ink = 0;
    // The first 320 * 8 pixels are the top eight rows of the screen, where text starts on a fresh
    // machine.
    for (int i = 0; i < 320 * 8; ++i) ink += tm.m.screen.pixels()[i] != 0;
    EXPECT_GT(ink, 0);
}

TEST_F(InFolder, PrintedPagesReachThePrinterFileAsCodePage437) {
    testing_support::TestMachine tm;
    std::string target = (dir_ / "printer.bin").string();
    setenv("NUPPEL_PRINTER", ("file:" + target).c_str(), 1);
    printer_print("Grabstein für");
    printer_print("Nuppelchen ♥");
    pc::finish_printing();
    // The environment belongs to the whole process, so the variable must go before the next test,
    // but only after the page is finished.
    unsetenv("NUPPEL_PRINTER");
    // In code page 437 "ü" is the single byte 0x81 and the heart 0x03, and each printed line ends
    // in CR LF.
    EXPECT_EQ(get("printer.bin"), "Grabstein f\x81r\r\nNuppelchen \x03\r\n");
}

TEST_F(InFolder, APageThatCannotBePrintedIsKeptAsAFile) {
    testing_support::TestMachine tm;
    setenv("NUPPEL_PRINTER", "file:/nonexistent-folder/printer.bin", 1);
    printer_print("Ruhe in Frieden");
    pc::finish_printing();
    unsetenv("NUPPEL_PRINTER");
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir_)) {
        // A result of 0 from rfind with start 0 means the name begins with this prefix; the rest
        // of the name is left open.
        if (e.path().filename().string().rfind("ausdruck-", 0) == 0) {
            ++kept;
            // Unlike the printer's bytes, the kept page ends its line with a bare \n.
            EXPECT_EQ(get(e.path().filename().string()), "Ruhe in Frieden\n");
        }
    }
    EXPECT_EQ(kept, 1);
}
