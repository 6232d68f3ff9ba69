// MD5 digest, used only as the key of a custom level's saved results.
#pragma once
#include <string>
#include <string_view>

namespace zt {

// The 32 lower-case hexadecimal digits of the MD5 digest of the bytes.
std::string Md5Hex(std::string_view bytes);

}  // namespace zt
