// Names for the cases of a parameterised test, so test lists and ctest show
// what each case is (gtest allows letters, digits and '_' only).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace zt::test {

// "butt w2.5" -> "butt_w2_5"; an empty text gives "empty".
inline std::string caseName(std::string_view words) {
    std::string s;
    for (char c : words) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s.empty() ? "empty" : s;
}

// The name generator for a table whose cases carry a `name`.
struct ByCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace zt::test
