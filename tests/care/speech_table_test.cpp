// The README's table of what the pet says is held to the pools the game draws
// from: a text changed or added in a pool without its row fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "care/message_pools.h"
#include "tests/support/case_names.h"

// A failing case names its pool rather than printing its bytes.
static void PrintTo(const NamedPool& named, std::ostream* out) {
    *out << named.name;
}

namespace {

constexpr std::string_view SECTION = "## What the pet says";

std::string read_readme() {
    std::ifstream in(std::string(NUPPEL_SOURCE_DIR) + "/README.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first cells of the section's table rows that open with a text in
// backticks: exactly the German texts the table lists, byte for byte.
std::set<std::string> listed_texts(const std::string& readme) {
    std::set<std::string> listed;
    std::istringstream lines(readme);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) == 0) inside = line == SECTION;
        if (!inside || line.rfind("| `", 0) != 0) continue;
        const std::size_t end = line.find('`', 3);
        if (end != std::string::npos) listed.insert(line.substr(3, end - 3));
    }
    return listed;
}

std::vector<std::string> missing_texts(const std::string& readme, const MessagePool& pool) {
    const std::set<std::string> listed = listed_texts(readme);
    std::vector<std::string> missing;
    for (std::string_view text : pool.texts) {
        if (!listed.contains(std::string(text))) missing.emplace_back(text);
    }
    return missing;
}

class SpeechTable : public testing::TestWithParam<NamedPool> {};

TEST_P(SpeechTable, ListsEveryTextOfThePool) {
    const std::string readme = read_readme();
    ASSERT_NE(readme.find(std::string(SECTION) + "\n"), std::string::npos)
        << "README.md has no section \"" << SECTION << "\"";
    for (const std::string& text : missing_texts(readme, GetParam().pool)) {
        ADD_FAILURE() << "README.md, \"" << SECTION << "\": no row | `" << text << "` | for pool "
                      << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Pools, SpeechTable, testing::ValuesIn(ALL_POOLS),
                         testing_support::NameField{});

// A row taken out of the table is missed, even while the text still stands
// elsewhere in the README, so the check cannot pass on a text quoted in prose.
TEST(SpeechTableCheck, MissesARowTakenOut) {
    const std::string text(pool_texts::SICK[1]);
    const std::string row = "| `" + text + "` |";
    std::string readme = read_readme();
    const std::size_t at = readme.find(row);
    ASSERT_NE(at, std::string::npos);
    readme.erase(at, readme.find('\n', at) + 1 - at);
    readme += "\n## Elsewhere\n\n| `" + text + "` | quoted in another table |\n";
    EXPECT_EQ(missing_texts(readme, SICK), std::vector<std::string>{text});
}

}  // namespace
