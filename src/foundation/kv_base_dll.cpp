/*
 * Turns a compiler's function signature into a short "Class.Method()" prefix and fills numbered
 * placeholders in message texts. Both functions work on their arguments alone and keep no state.
 */
#include "foundation/kv_base_dll.h"

#include <string_view>
#include <vector>

namespace zt::detail {

std::string callerPrefix(const std::source_location& loc) {
    // The signature reads like "static void zt::Persistence::Load(int)": keep the
    // qualified name before the parameter list, then its last two parts.
    std::string sig = loc.function_name();
    // clang writes "(anonymous namespace)::", whose parenthesis is no parameter list.
    for (size_t at; (at = sig.find("(anonymous namespace)::")) != std::string::npos;)
        sig.erase(at, std::string_view("(anonymous namespace)::").size());
    // Counting angle brackets keeps a parenthesis inside template arguments from ending the name:
    // in "void A<int (*)(int)>::run()" the cut falls after "run". Without a parameter list, open
    // stays npos and the whole text is kept.
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = 0; i < sig.size(); ++i) {
        char c = sig[i];
        if (c == '<') ++depth;
        else if (c == '>' && depth > 0) --depth;
        else if (c == '(' && depth == 0) { open = i; break; }
    }
    std::string head = sig.substr(0, open);
    // The last space outside angle brackets ends the return type, so "static void
    // zt::Persistence::Load" leaves "zt::Persistence::Load".
    depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '<') ++depth;
        else if (c == '>' && depth > 0) --depth;
        else if (c == ' ' && depth == 0) start = i + 1;
    }
    std::string qualified = head.substr(start);
    std::vector<std::string> parts;
    depth = 0;
    size_t from = 0;
    for (size_t i = 0; i + 1 < qualified.size(); ++i) {
        char c = qualified[i];
        if (c == '<') ++depth;
        else if (c == '>' && depth > 0) --depth;
        else if (depth == 0 && c == ':' && qualified[i + 1] == ':') {
            parts.push_back(qualified.substr(from, i - from));
            from = i + 2;
            ++i;
        }
    }
    // The rest after the last "::" is the method. The parts zt, Persistence and Load give
    // "Persistence.Load()"; a lone "main" gives ".main()".
    parts.push_back(qualified.substr(from));
    std::string method = parts.back();
    std::string cls = parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
    return cls + "." + method + "()";
}

// Goes through the format once, so braces inside an inserted argument are not expanded. With one
// argument, "{1}" stays in the text.
std::string formatIndexed(const std::string& fmt, const std::initializer_list<std::string>& args) {
    std::vector<std::string> a(args);
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            size_t close = fmt.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                std::string num = fmt.substr(i + 1, close - i - 1);
                bool digits = num.find_first_not_of("0123456789") == std::string::npos;
                // At most five digits reach std::stoul, so it cannot throw for a number out of
                // range.
                if (digits && num.size() < 6) {
                    size_t n = std::stoul(num);
                    if (n < a.size()) {
                        out += a[n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += fmt[i];
    }
    return out;
}

}  // namespace zt::detail
