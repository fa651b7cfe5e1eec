// The rule for names handed on to the file system or to the printer system:
// letters, digits, '_', '-' and '.', never first a '.' or a '-', and no
// longer than the limit of where the name goes.
#include "platform/devices/plain_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* label;
    std::string name;
    std::size_t limit;
    bool plain;
};

const NameCase NAMES[] = {
    {"letters", "stein", pc::MAX_KEEPSAKE_NAME, true},
    {"capitals_digits_underscore", "HP_LaserJet_4", pc::MAX_QUEUE_NAME, true},
    {"inner_dot_and_dash", "grab-stein.2", pc::MAX_KEEPSAKE_NAME, true},
    {"one_letter", "a", pc::MAX_QUEUE_NAME, true},
    {"longest_queue", std::string(pc::MAX_QUEUE_NAME, 'q'), pc::MAX_QUEUE_NAME, true},
    {"queue_one_too_long", std::string(pc::MAX_QUEUE_NAME + 1, 'q'), pc::MAX_QUEUE_NAME, false},
    {"longest_keepsake", std::string(pc::MAX_KEEPSAKE_NAME, 'k'), pc::MAX_KEEPSAKE_NAME, true},
    {"keepsake_one_too_long", std::string(pc::MAX_KEEPSAKE_NAME + 1, 'k'), pc::MAX_KEEPSAKE_NAME,
     false},
    {"empty", "", pc::MAX_KEEPSAKE_NAME, false},
    {"option", "-o", pc::MAX_QUEUE_NAME, false},
    {"hidden", ".stein", pc::MAX_KEEPSAKE_NAME, false},
    {"parent_folder", "..", pc::MAX_KEEPSAKE_NAME, false},
    {"path", "a/b", pc::MAX_KEEPSAKE_NAME, false},
    {"dos_path", "C:\\stein", pc::MAX_KEEPSAKE_NAME, false},
    {"blank", "a b", pc::MAX_QUEUE_NAME, false},
    {"shell_words", "q;rm", pc::MAX_QUEUE_NAME, false},
    {"remote", "q@host", pc::MAX_QUEUE_NAME, false},
    {"line_end", "q\n", pc::MAX_QUEUE_NAME, false},
    {"nul_inside", std::string("a\0b", 3), pc::MAX_KEEPSAKE_NAME, false},
    {"umlaut", "B\xC3\xBCro", pc::MAX_QUEUE_NAME, false},
};

class PlainNames : public testing::TestWithParam<NameCase> {};

TEST_P(PlainNames, AreOnlyThoseThatCanBeNothingButAName) {
    EXPECT_EQ(pc::is_plain_name(GetParam().name, GetParam().limit), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Names, PlainNames, testing::ValuesIn(NAMES),
                         [](const auto& i) { return std::string(i.param.label); });

}  // namespace
