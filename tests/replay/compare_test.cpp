// How a replay tells where its end parts from the recorded one.
#include "platform/frontends/recording/compare.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/devices/png.h"

namespace {

// Both texts are given whole, with their line ends, because these are compared too.
struct LinesCase {
    const char* name;
    const char* recorded;
    const char* replayed;
    const char* report;  // "" for none
};

class LineDifference : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineDifference, NamesTheFirstLineAndBothTexts) {
    const LinesCase& c = GetParam();
    std::optional<std::string> d = pc::first_line_difference(c.recorded, c.replayed);
    // No difference comes back as an empty optional, which value_or turns into the "" of the
    // table.
    EXPECT_EQ(d.value_or(""), c.report);
}

// A text that ends early is reported at the first line it lacks, with (Dateiende) in place of the
// quoted text. If only the line ends differ, the report gives no line number, and a control byte
// is shown as an escape.
INSTANTIATE_TEST_SUITE_P(
    Compare, LineDifference,
    ::testing::Values(LinesCase{"same", "\"nein\"\r\n1\r\n", "\"nein\"\r\n1\r\n", ""},
                      LinesCase{"second_line", "\"nein\"\r\n1\r\n2\r\n", "\"nein\"\r\n4\r\n2\r\n",
                                "Zeile 2: aufgenommen \"1\", wiedergegeben \"4\""},
                      LinesCase{"replay_cut_short", "a\nb\n", "a\n",
                                "Zeile 2: aufgenommen \"b\", wiedergegeben "
                                "(Dateiende)"},
                      LinesCase{"replay_longer", "a\n", "a\nb\n",
                                "Zeile 2: aufgenommen (Dateiende), "
                                "wiedergegeben \"b\""},
                      LinesCase{"line_ends_only", "a\r\nb\r\n", "a\nb\n", "Zeilenenden"},
                      LinesCase{"control_bytes_shown", "x\x1b\n", "x\n",
                                "Zeile 1: aufgenommen \"x\\x1b\", wiedergegeben "
                                "\"x\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelDifference, NamesTheFirstPixelRowByRowAndItsColours) {
    std::vector<std::uint8_t> a(320 * 200, 1), b = a;
    // Two pixels differ, at (17, 3) and (2, 150). Row by row the first comes earlier, at offset
    // 977 against 48002; a search column by column would meet x = 2 first and name the wrong one.
    b[3 * 320 + 17] = 14;
    b[150 * 320 + 2] = 4;
    std::string pa = pc::encode_indexed_png(a.data(), 320, 200);
    std::string pb = pc::encode_indexed_png(b.data(), 320, 200);
    EXPECT_FALSE(pc::first_pixel_difference(pa, pa));
    EXPECT_EQ(pc::first_pixel_difference(pa, pb).value_or(""),
              "Bildpunkt (17, 3): aufgenommen Farbe 1, wiedergegeben Farbe 14");
    // The same buffer read as 160x100 uses its first 16000 bytes, all colour 1, so nothing but the
    // size can differ.
    std::string small = pc::encode_indexed_png(a.data(), 160, 100);
    EXPECT_EQ(pc::first_pixel_difference(pa, small).value_or(""),
              "Bildgröße: aufgenommen 320x200, wiedergegeben 160x100");
}

}  // namespace
