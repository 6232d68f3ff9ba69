// Key-value preference store (ints, floats, strings) kept in the data folder.
#pragma once
#include <string>

#include "platform/core/paths.h"

namespace zt::platform {

class Prefs {
public:
    static int getInt(const std::string& key, int def = 0);
    static float getFloat(const std::string& key, float def = 0);
    static std::string getString(const std::string& key, const std::string& def = {});
    static void setInt(const std::string& key, int v);
    static void setFloat(const std::string& key, float v);
    static void setString(const std::string& key, const std::string& v);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Writes the store atomically; also done on application quit by the app.
    static bool save();
    // Whether a value changed since the store was last read or written.
    static bool changed();
    // Why the last save failed (None after a save that got through).
    static WriteProblem lastWriteProblem();
    // The file the store lives in (data folder "prefs.txt"); reloads from it.
    static std::string filePath();
    static void reload();
};

}  // namespace zt::platform
