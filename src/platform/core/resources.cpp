/*
 * Finds resources by name, in tables filled from code or in files under the assets folder. The
 * tables are function-local statics, built at first use, so registration works even from another
 * file's static initialisers.
 */
#include "platform/core/resources.h"

#include "platform/core/paths.h"

namespace zt::platform {

namespace {
std::map<std::string, std::string>& texts() {
    static std::map<std::string, std::string> t;
    return t;
}
}  // namespace

std::map<Resources::Key, std::shared_ptr<void>>& Resources::table() {
    static std::map<Key, std::shared_ptr<void>> t;
    return t;
}

std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>>& Resources::loaders() {
    static std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> l;
    return l;
}

void Resources::registerText(const std::string& name, std::string text) { texts()[name] = std::move(text); }

std::optional<std::string> Resources::loadText(const std::string& name) {
    auto it = texts().find(name);
    // Registered text wins over a file of the same name. Text read from a file is not stored, so
    // the next call reads it again.
    if (it != texts().end()) return it->second;
    std::string path = findAsset(name, {".txt", ".json", ".csv", ""});
    if (path.empty()) return std::nullopt;
    std::string s;
    if (!readFile(path, s)) return std::nullopt;
    return s;
}

std::string Resources::findAsset(const std::string& name, std::initializer_list<const char*> exts) {
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return {};
    std::string base = Paths::assetsDir() + "/" + name;
    // Order decides: "a.json" is tried as a.json.txt first and matches as it stands only through a
    // final "" extension.
    for (const char* e : exts) {
        std::string p = base + e;
        if (fileExists(p)) return p;
    }
    return {};
}

}  // namespace zt::platform
