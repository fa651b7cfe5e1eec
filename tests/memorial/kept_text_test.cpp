// The page kept for the player (the gravestone's keepsake, a page that
// could not be printed) is a text file of this system: UTF-8 with its own
// line ends, the page's hearts, blocks and umlauts as the characters they
// are; only the printer port gets the raw code page 437.
#include <gtest/gtest.h>

#include <string>

#include "platform/devices/cp437.h"
#include "tests/memorial/memorial_runs.h"

namespace {

using namespace memorial_testing;
using testing_support::GameDir;
using testing_support::Outcome;

struct TextCase {
    const char* name;
    std::string page;  // code page 437, as the printer got it
    std::string text;  // UTF-8, as the file keeps it
};

// Shown by its name in test listings.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

const TextCase TEXTS[] = {
    {"heart", "\x03 N U P P E L C H E N \x03", "♥ N U P P E L C H E N ♥"},
    {"blocks", "\xDB\xDC\xDF", "█▄▀"},
    {"umlaut", "Geschl\x81pft", "Geschlüpft"},
    {"line_ends", "a\r\nb\r\n", "a\nb\n"},
    {"empty_lines", "\r\n\r\n", "\n\n"},
    {"lone_cr_and_lf_are_pictures", "\r \n", "♪ ◙"},
    {"form_feed_stays_a_page_break", "a\f\r\n", "a\f\n"},
    {"nul_is_a_blank", std::string("a\0b", 3), "a b"},
    {"other_low_bytes", "\x01\x1F\x7F", "☺▼⌂"},
};

class PageAsText : public testing::TestWithParam<TextCase> {};

TEST_P(PageAsText, IsUtf8WithTheSystemsLineEnds) {
    EXPECT_EQ(pc::cp437_page_to_text(GetParam().page), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PageAsText, testing::ValuesIn(TEXTS),
                         [](const auto& info) { return std::string(info.param.name); });

// No byte below a blank but the line end and the form feed, and every
// character whole.
void expect_plain_utf8_text(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(b >= 0x20 || b == '\n' || b == '\f') << "byte " << int(b) << " at " << i;
        std::size_t at = i;
        ASSERT_NE(pc::decode_utf8(text, i), char32_t{0xFFFD}) << "at " << at;
    }
}

// Line n (from 1) of a text with LF line ends.
std::string line_of(const std::string& text, int n) {
    std::size_t at = 0;
    for (int i = 1; i < n && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('\n', at) - at);
}

void expect_the_stone(const std::string& text) {
    expect_plain_utf8_text(text);
    EXPECT_EQ(line_of(text, 33),
              std::string(24, ' ') + "█      ♥ N U P P E L C H E N ♥     █" + std::string(7, ' '));
    EXPECT_NE(line_of(text, 38).find("█  Geschlüpft am...: 12-01-2026      █"), std::string::npos);
    std::string bottom;
    for (int i = 0; i < 36; ++i) bottom += "▄";
    EXPECT_EQ(line_of(text, 60), std::string(23, ' ') + "█" + bottom + "█" + std::string(7, ' '));
    EXPECT_EQ(text.substr(text.size() - 1), "\n");
}

TEST(KeptPage, TheKeepsakeIsUtf8TextWhileThePortGetsCodePage437) {
    GameDir dir;
    install_dead_pet(dir);
    Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=file:" + (dir.home() / "port.prn").string()});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    expect_the_stone(dir.read(std::string(KEEPSAKE) + ".txt"));
    std::string port = dir.read("port.prn");
    EXPECT_NE(port.find("\xDB      \x03 N U P P E L C H E N \x03     \xDB"), std::string::npos);
    EXPECT_NE(port.find("\r\n"), std::string::npos);
}

TEST(KeptPage, AnUnprintedPageIsUtf8Text) {
    GameDir dir;
    install_dead_pet(dir);
    Outcome o = run_last_start(dir, {"NUPPEL_PRINTER=file:/nonexistent-folder/port.prn"});
    ASSERT_EQ(o.exit_status, 0) << o.stderr_text;
    std::string kept;
    for (const auto& e : std::filesystem::directory_iterator(dir.home())) {
        if (e.path().filename().string().rfind("ausdruck-", 0) == 0) {
            kept = dir.read(e.path().filename().string());
        }
    }
    ASSERT_FALSE(kept.empty());
    expect_the_stone(kept);
}

}  // namespace
