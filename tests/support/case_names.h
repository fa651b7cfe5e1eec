// Names for the cases of table tests. A name may hold only letters, digits
// and '_', and must say the case the same way in every build, so that a
// reader can pick a case out by name (ctest -R, --gtest_filter).
#pragma once

#include <cmath>
#include <string>

namespace testing_support {

// -3 as "minus_3", 3.5 as "3_5"; at most three decimals.
inline std::string number_name(double v) {
    std::string out = v < 0 ? "minus_" : "";
    const long thousandths = std::lround(std::fabs(v) * 1000);
    out += std::to_string(thousandths / 1000);
    if (long rest = thousandths % 1000; rest != 0) {
        std::string decimals = std::to_string(1000 + rest).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        out += "_" + decimals;
    }
    return out;
}

// The name a case carries in its `name` field.
struct NameField {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace testing_support
