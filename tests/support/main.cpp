// The tests' main: before each test the machine is switched on afresh
// (clock at zero, screen, keyboard, speaker, calendar, files and printer as
// after power-on), so that the in-process tests pass alone, together and in
// any order.
#include <gtest/gtest.h>

#include "platform/machine.h"

namespace {

class FreshMachine : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        if (!pc::machine().power_on()) {
            ADD_FAILURE() << test.name() << ": a frontend was left attached to the machine";
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshMachine);
    return RUN_ALL_TESTS();
}
