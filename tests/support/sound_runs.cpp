#include "tests/support/sound_runs.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {

std::vector<std::int16_t> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

std::vector<SoundRun> sounding_runs(const std::vector<std::int16_t>& s, int rate) {
    std::vector<SoundRun> runs;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == 0) {
            ++i;
            continue;
        }
        std::size_t start = i, first_change = 0, last_change = 0, changes = 0;
        for (++i; i < s.size() && s[i] != 0; ++i) {
            if ((s[i] > 0) != (s[i - 1] > 0)) {
                if (changes++ == 0) first_change = i;
                last_change = i;
            }
        }
        double freq = 0;
        if (changes > 1) {
            freq = (changes - 1) / 2.0 / (static_cast<double>(last_change - first_change) / rate);
        }
        runs.push_back(SoundRun{start, i - start, freq});
    }
    return runs;
}

}  // namespace testing_support
