// The names of half-written files that a start sweeps away under the lock.
#include "platform/lock.h"

#include <gtest/gtest.h>

// An accepted name is a dot, one of the game's file names, another dot and exactly six letters or
// digits. The refused ones each miss by a little: five or seven characters, a hyphen, no leading
// dot, two leading dots, or a foreign file name.
TEST(LeftoverTemporaries, AreTheGamesOwnHalfWrittenFilesAndNothingElse) {
    struct Case {
        const char* name;
        bool leftover;
    };
    const Case cases[] = {
        {".nuppel.npl.a1B2c3", true},
        {".speed.txt.000000", true},
        {".shot.png.ZZZZZZ", true},
        {".nuppel.npl.a1B2c", false},
        {".nuppel.npl.a1B2c3x", false},
        {"nuppel.npl.a1B2c3", false},
        {".bashrc", false},
        {".notes.md.abcdef", false},
        {"..npl.abcdef", false},
        {".nuppel.npl.a1-2c3", false},
        {"..nuppel.npl.abcdef", false},
        {".", false},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::is_leftover_temporary(c.name), c.leftover) << c.name;
}
