// Small helpers shared by the custom level select's files.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/gameobject.h"
#include "platform/core/object.h"

namespace zt::cls_detail {

inline std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// A path as one text whichever way it was written ("a/./b", symbolic links).
inline std::string normalPath(const std::string& p) {
    std::error_code ec;
    std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
    return (ec ? std::filesystem::path(p) : c).lexically_normal().string();
}

inline void setActive(const platform::Handle<platform::GameObject>& h, bool on) {
    if (platform::GameObject* g = h.get()) g->setActive(on);
}

}  // namespace zt::cls_detail
