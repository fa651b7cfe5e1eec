// The gravestone's notice on a cleared screen, in-process: the rows, their
// colours, the wait for any key, and the key left for the caller.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lettering/name_banner.h"
#include "memorial/memorial.h"
#include "platform/devices/files.h"
#include "tests/care/loop_driver.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// A game directory of its own with a birth date in the drive root, and the
// printer port going into a file there.
class Notice : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.entered());
        dir_ = folder_.path();
        fs::create_directory(dir_ / pc::ROOT_STANDIN);
        std::ofstream(dir_ / pc::ROOT_STANDIN / "geboren.npl", std::ios::binary)
            << "\"12-01-2026\"\r\n";
        const char* p = getenv("NUPPEL_PRINTER");
        had_printer_ = p != nullptr;
        if (had_printer_) old_printer_ = p;
        setenv("NUPPEL_PRINTER", "file:port.prn", 1);
    }
    void TearDown() override {
        if (had_printer_) {
            setenv("NUPPEL_PRINTER", old_printer_.c_str(), 1);
        } else {
            unsetenv("NUPPEL_PRINTER");
        }
    }
    std::string port() const { return testing_support::slurp(dir_ / "port.prn"); }
    static pc::IndexedImage screen() {
        pc::IndexedImage img{SCREEN_W, SCREEN_H, {}};
        const std::uint8_t* px = pc::machine().screen.pixels();
        img.pixels.assign(px, px + SCREEN_W * SCREEN_H);
        return img;
    }
    // The colour of the ink on a text row; -1 for none, -2 for several.
    static int ink(int row) {
        int found = -1;
        const std::uint8_t* px = pc::machine().screen.pixels();
        for (int y = (row - 1) * 8; y < row * 8; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                int v = px[y * SCREEN_W + x];
                if (v == 0) continue;
                if (found >= 0 && v != found) return -2;
                found = v;
            }
        }
        return found;
    }

    testing_support::WorkingFolder folder_;
    fs::path dir_;
    bool had_printer_ = false;
    std::string old_printer_;
};

std::string row_text(std::string_view s) {
    std::string out(s);
    std::size_t letters = letters_of(out).size();
    return out + std::string(40 - letters, ' ');
}

TEST_F(Notice, ShowsTheNameTheReminderAndThePrintingInTheirRowsAndColours) {
    care_testing::LoopDriver d("2026-12-23 10:00:00");
    d.key_at(2, 'x');
    std::int64_t t0 = pc::machine().now_us();
    print_gravestone();
    double took_s = double(pc::machine().now_us() - t0) / 1e6;
    // The last wait of a second ends at once: the notice's key still waits.
    EXPECT_GE(took_s, 2.0) << "the notice waited for the key";
    EXPECT_LT(took_s, 2.1);

    pc::IndexedImage img = screen();
    std::vector<std::string> want(25, row_text(""));
    for (int r = 0; r < 4; ++r) {
        want[1 + r] = row_text("      " + std::string(NAME_BANNER_FIRST[r]));
        want[6 + r] = row_text("     " + std::string(NAME_BANNER_SECOND[r]));
    }
    want[13] = "Vergiss nicht den Drucker einzuschalten!";
    want[16] = row_text("Press any key...");
    want[18] = row_text("Druckvorgang laeuft...");
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(testing_support::text_row(img, row), want[row - 1]) << "row " << row;
    }
    for (int row : {2, 3, 4, 5, 7, 8, 9, 10}) EXPECT_EQ(ink(row), 9) << row;
    EXPECT_EQ(ink(14), 15);
    EXPECT_EQ(ink(17), 7);
    EXPECT_EQ(ink(19), 7);

    pc::KeyPress left{};
    ASSERT_TRUE(pc::machine().keyboard.pop(left)) << "the key is the caller's";
    EXPECT_EQ(left.ch, 'x');
    EXPECT_EQ(port().size() > 0, true);
}

TEST_F(Notice, APageThatWentNowhereIsSaidOnRow21ForThreeSeconds) {
    // No printer, and a game directory that takes no file: the page is lost.
    setenv("NUPPEL_PRINTER", "-x", 1);
    fs::path gone = dir_ / "weg";
    fs::create_directory(gone);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    fs::remove(gone);
    care_testing::LoopDriver d("2026-12-23 10:00:00");
    d.key_at(1, 'x');
    std::int64_t t0 = pc::machine().now_us();
    print_gravestone();
    double took_s = double(pc::machine().now_us() - t0) / 1e6;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    EXPECT_GE(took_s, 1.0 + 3.0 + 1.0) << "the words stand three seconds, then the last second";
    EXPECT_LT(took_s, 5.1);
    pc::IndexedImage img = screen();
    EXPECT_EQ(testing_support::text_row(img, 21), row_text("Kein Drucker bereit."));
    EXPECT_EQ(ink(21), 15);
    EXPECT_TRUE(pc::machine().keyboard.empty()) << "the notice's key was taken for the wait";
}

class AnyKey : public Notice, public testing::WithParamInterface<char> {};

TEST_P(AnyKey, EndsTheWaitAndThePageIsPrinted) {
    care_testing::LoopDriver d("2026-12-23 10:00:00");
    d.key_at(1, GetParam());
    print_gravestone();
    std::string page = port();
    std::size_t lines = 0;
    for (std::size_t at = page.find("\r\n"); at != std::string::npos;
         at = page.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 60u);
    EXPECT_NE(page.find("Gestorben am....: 12-23-2026"), std::string::npos);
    pc::machine().keyboard.clear();
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyKey, testing::Values('x', '\x1b', '\r', ' ', 'n'),
                         [](const auto& info) {
                             switch (info.param) {
                                 case '\x1b':
                                     return std::string("escape");
                                 case '\r':
                                     return std::string("enter");
                                 case ' ':
                                     return std::string("space");
                                 default:
                                     return std::string(1, info.param);
                             }
                         });

}  // namespace
