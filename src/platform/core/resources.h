// Resources by name ("Audio/sndHat", "KvConstants", "LevelEditorProperties"),
// filled from assets/ and from code. Loaders per type are registered by the
// service that knows the type (audio clips, textures, ...).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace zt::platform {

class Resources {
public:
    // Text resources: registered text, else assets/<name>.txt/.json/<name>.
    static std::optional<std::string> loadText(const std::string& name);
    static void registerText(const std::string& name, std::string text);

    template <class T> static void add(const std::string& name, std::shared_ptr<T> value) {
        table()[{typeid(T), name}] = std::static_pointer_cast<void>(value);
    }
    // Looks up a registered value, else asks the type's loader and keeps the result.
    template <class T> static std::shared_ptr<T> load(const std::string& name) {
        auto& t = table();
        auto it = t.find({typeid(T), name});
        if (it != t.end()) return std::static_pointer_cast<T>(it->second);
        auto& ls = loaders();
        auto l = ls.find(typeid(T));
        if (l == ls.end()) return nullptr;
        auto v = l->second(name);
        if (v) t[{typeid(T), name}] = v;
        return std::static_pointer_cast<T>(v);
    }
    template <class T>
    static void setLoader(std::function<std::shared_ptr<T>(const std::string&)> f) {
        loaders()[typeid(T)] = [f](const std::string& n) { return std::static_pointer_cast<void>(f(n)); };
    }
    template <class T> static void remove(const std::string& name) { table().erase({typeid(T), name}); }
    static void clearCache() { table().clear(); }

    // Path of an asset file by resource name and candidate extensions; empty if none.
    static std::string findAsset(const std::string& name, std::initializer_list<const char*> exts);

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<void>>& table();
    static std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>>& loaders();
};

}  // namespace zt::platform
