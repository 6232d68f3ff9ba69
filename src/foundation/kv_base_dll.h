// Diagnostic logging bases: KvBaseDll for components, KvClassDll for plain classes.
//
// Their messages go to the development log only (Log::dev), so a released game
// stays silent; messages a built game must show use zt::platform::Log directly.
#pragma once
#include <source_location>
#include <sstream>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace zt {

namespace detail {
template <class T> std::string toLogText(const T& o) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(o);
    } else {
        std::ostringstream s;
        s << o;
        return s.str();
    }
}
// "Class.Method() -> message" from a compiler's function signature.
std::string callerPrefix(const std::source_location& loc);
// Fills "{0}", "{1}", ... of a format text with the arguments' texts.
std::string formatIndexed(const std::string& fmt, const std::initializer_list<std::string>& args);
}  // namespace detail

class KvClassDll {
public:
    template <class T> static void printes(const T& o) { platform::Log::dev(detail::toLogText(o)); }
    // The caller comes from a default argument of printem itself: clang names
    // no function in one taken by a converting constructor on the way.
    template <class T>
    static void printem(const T& o, std::source_location where = std::source_location::current()) {
        if (platform::Log::developmentLog())
            platform::Log::dev(detail::callerPrefix(where) + " -> " + detail::toLogText(o));
    }
};

class KvBaseDll : public platform::Component {
public:
    template <class T> static void printes(const T& o) { platform::Log::dev(detail::toLogText(o)); }
    template <class T> static void printesw(const T& o) { platform::Log::devWarning(detail::toLogText(o)); }
    template <class T>
    static void printem(const T& o, std::source_location where = std::source_location::current()) {
        KvClassDll::printem(o, where);
    }

    template <class T> void printe(const T& o) const { printes(o); }
    template <class T> void printw(const T& o) const { printesw(o); }
    // Prefixes the message with the frame number, for ordering events within frames.
    template <class T> void printe_frame(const T& o) const;
    template <class... A> void printef(const std::string& fmt, const A&... args) const {
        if (platform::Log::developmentLog()) platform::Log::dev(detail::formatIndexed(fmt, {detail::toLogText(args)...}));
    }
};

}  // namespace zt

#include "platform/core/time.h"

template <class T> void zt::KvBaseDll::printe_frame(const T& o) const {
    if (platform::Log::developmentLog())
        platform::Log::dev(std::to_string(platform::Time::frameCount()) + " -> " + detail::toLogText(o));
}
