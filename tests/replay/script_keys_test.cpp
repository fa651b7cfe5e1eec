// The script language of recordings: every key a frontend can put into the
// keyboard buffer has a name that reads back as the same key, and the stop
// step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontends/script.h"

namespace {

using pc::KeyPress;
using pc::ScriptStep;

// Writes keys as script names and parses them back, then checks how scripts turn waits into times.
// A key is a character and a scan code, and both must survive the round trip. parse_script() fills
// a list of steps or an error text; waits make no step but move the time of the steps after them.
struct KeyCase {
    // Becomes the end of the test's name through the lambda below, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    KeyPress key;
    const char* written;  // the name a recording gives it
};

class KeyName : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyName, IsWrittenSoAndReadsBackAsTheSameKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(pc::script_key_name(c.key), c.written);
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(pc::parse_script("key " + pc::script_key_name(c.key) + "\n", &steps, &error))
        << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].key.ch, c.key.ch);
    EXPECT_EQ(steps[0].key.scan, c.key.scan);
}

// Keys without a short name are written CODE:character:scan in decimal: scan 0x44 gives CODE:0:68.
// 'a' with scan 0x1E becomes CODE:97:30, since plain "a" would read back with scan 0.
INSTANTIATE_TEST_SUITE_P(
    Script, KeyName,
    ::testing::Values(KeyCase{"digit", {'1', 0}, "1"}, KeyCase{"letter", {'o', 0}, "o"},
                      KeyCase{"capital", {'Y', 0}, "Y"}, KeyCase{"hash", {'#', 0}, "#"},
                      KeyCase{"tilde", {'~', 0}, "~"}, KeyCase{"space", {' ', 0}, "SPACE"},
                      KeyCase{"escape", {27, 0}, "ESC"}, KeyCase{"enter", {13, 0}, "ENTER"},
                      KeyCase{"tab", {9, 0}, "TAB"}, KeyCase{"backspace", {8, 0}, "BACKSPACE"},
                      KeyCase{"up", {0, pc::SCAN_UP}, "UP"},
                      KeyCase{"right", {0, pc::SCAN_RIGHT}, "RIGHT"},
                      KeyCase{"home", {0, 0x47}, "HOME"}, KeyCase{"delete", {0, 0x53}, "DELETE"},
                      KeyCase{"f1", {0, 0x3B}, "F1"}, KeyCase{"f8", {0, 0x42}, "F8"},
                      KeyCase{"ctrl_a", {1, 0}, "CTRL-A"}, KeyCase{"ctrl_z", {26, 0}, "CTRL-Z"},
                      KeyCase{"delete_character", {127, 0}, "CODE:127:0"},
                      KeyCase{"f10", {0, 0x44}, "CODE:0:68"},
                      KeyCase{"letter_with_scan", {'a', 0x1E}, "CODE:97:30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptKeyNames, ReadInAnyCaseAndRefuseWhatNamesNoKey) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(pc::parse_script("key ctrl-m\nkey pgdn\nkey code:0:72\n", &steps, &error)) << error;
    ASSERT_EQ(steps.size(), 3u);
    // M is the thirteenth letter, so CTRL-M is character 13, the same key as ENTER.
    EXPECT_EQ(steps[0].key.ch, 13);
    EXPECT_EQ(steps[1].key.scan, 0x51);
    EXPECT_EQ(steps[2].key.scan, pc::SCAN_UP);
    for (const char* bad :
         {"key CTRL-1", "key CODE:256:0", "key CODE:1", "key CODE:x:0", "key F9"}) {
        EXPECT_FALSE(pc::parse_script(std::string(bad) + "\n", &steps, &error)) << bad;
        // rfind() from position 0 tests that the error starts with this text.
        EXPECT_EQ(error.rfind("Zeile 1: unbekannte Taste", 0), 0u) << error;
    }
}

TEST(ScriptStop, HappensAtTheTimeTheWaitsBeforeItAddUpTo) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(pc::parse_script("wait 1.5\nkey 1\nwait 0.000001\nstop\n", &steps, &error));
    // Four lines give two steps: 1.5 s and 0.000001 s add up to 1,500,001 microseconds for the
    // stop, while its line number counts the waits too.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].kind, ScriptStep::STOP);
    EXPECT_EQ(steps[1].at_us, 1'500'001);
    EXPECT_EQ(steps[1].line, 4);
    EXPECT_FALSE(pc::parse_script("wait 1\nstop now\n", &steps, &error));
    EXPECT_EQ(error, "Zeile 2: hinter stop steht nichts, nicht 'now'");
}

TEST(ScriptWaits, ADayOfRecordedWaitsAddsUpToTheMicrosecond) {
    // A key every frame and a bit for a whole day: the waits a recording
    // writes, summed, must land each key on the microsecond it came at.
    std::string script;
    const int keys = 200'000;
    // 200,000 waits of 432,017 microseconds make 86,403.4 seconds, just over a day. The last time,
    // 86,403,400,000, needs more than 32 bits.
    const std::int64_t step_us = 432'017;
    for (int i = 0; i < keys; ++i) script += "wait 0.432017\nkey 1\n";
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(pc::parse_script(script, &steps, &error)) << error;
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        // Each wait comes before its key, hence i + 1. 0.432017 has no exact binary form, so a
        // running sum of floating-point seconds could drift off these exact values.
        ASSERT_EQ(steps[i].at_us, (i + 1) * step_us) << "key " << i;
    }
}

}  // namespace
