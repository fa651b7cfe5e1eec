// The tests' main: before each test the machine is switched on afresh
// (clock at zero, screen, keyboard, speaker, calendar, files and printer as
// after power-on) in an empty working directory of its own, so that the
// in-process tests pass alone, together and in any order, and a game
// routine that saves (the care loop does every minute) writes nowhere else.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/machine.h"

namespace {

class FreshMachine : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        if (!pc::machine().power_on()) {
            ADD_FAILURE() << test.name() << ": a frontend was left attached to the machine";
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "nuppel-test-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << test.name() << ": no working directory of its own";
            return;
        }
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (dir_.empty()) return;
        std::filesystem::current_path(start_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }

    std::filesystem::path start_ = std::filesystem::current_path();
    std::filesystem::path dir_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshMachine);
    return RUN_ALL_TESTS();
}
