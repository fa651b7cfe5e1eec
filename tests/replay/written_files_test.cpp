// Which of the game's files a run wrote: told by the record of the game's
// own writes as well as by the files' stamps, so that a file system whose
// times are coarse (the browser build's) tells them as the computer's does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/files.h"
#include "platform/devices/new_file.h"
#include "platform/frontends/recording/game_files.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class WrittenFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::absolute("spiel").string();
        fs::create_directories(fs::path(dir_) / pc::ROOT_STANDIN);
        ASSERT_TRUE(pc::write_host_file_atomic(dir_ + "/nuppel.npl", "1\r\n"));
        ASSERT_TRUE(pc::write_host_file_atomic(dir_ + "/speed.txt", "2\r\n"));
    }
    std::string dir_;
};

TEST_F(WrittenFiles, AFileWrittenAgainWithAStampLikeItsOldOneIsWritten) {
    pc::DirectoryStamps before = pc::stamp_game_files(dir_);
    // As a coarse clock and a reused inode would leave it: the stamp as
    // before, but the game wrote the file.
    pc::note_host_file_written(dir_ + "/nuppel.npl");
    EXPECT_EQ(pc::written_since(before, dir_), Names{"nuppel.npl"});
}

TEST_F(WrittenFiles, WritesBeforeTheStampsAreNotCounted) {
    pc::note_host_file_written(dir_ + "/speed.txt");
    pc::DirectoryStamps before = pc::stamp_game_files(dir_);
    EXPECT_EQ(pc::written_since(before, dir_), Names{});
}

TEST_F(WrittenFiles, EveryWayTheGameWritesIsRecordedByAPathOfTheGameDirectory) {
    pc::DirectoryStamps before = pc::stamp_game_files(dir_);
    fs::current_path(dir_);
    ASSERT_TRUE(pc::write_host_file_atomic("laufwerk-c/nuppel.npl", "3\r\n"));
    ASSERT_EQ(pc::write_new_host_file("grabstein.txt", "x"), pc::NewFile::made);
    // Outside the game directory, or gone again: not the run's files.
    ASSERT_TRUE(pc::write_host_file_atomic("../anderswo.npl", "4\r\n"));
    ASSERT_TRUE(pc::write_host_file_atomic("weg.npl", "5\r\n"));
    fs::remove("weg.npl");
    fs::current_path("..");
    EXPECT_EQ(pc::written_since(before, dir_), (Names{"grabstein.txt", "laufwerk-c/nuppel.npl"}));
}

}  // namespace
