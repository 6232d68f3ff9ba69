// Names for the cases of a parameterised test, so test lists and ctest show
// what each case is (gtest allows letters, digits and '_' only).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace zt::test {

// "vertical, padded (w2.5)" -> "vertical_padded_w2_5"; an empty text gives "empty".
inline std::string caseName(std::string_view words) {
    std::string s;
    for (char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) s += c;
        else if (!s.empty() && s.back() != '_') s += '_';
    }
    if (!s.empty() && s.back() == '_') s.pop_back();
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
