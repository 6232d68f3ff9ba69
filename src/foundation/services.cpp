/*
 * Keeps one shared list of service slots, which each slot joins in its constructor and leaves in
 * its destructor. The checks walk that list for slots without a provider.
 */
#include "foundation/services.h"

#include <algorithm>

#include "platform/core/log.h"

namespace zt {

ServiceSlot::ServiceSlot(std::string_view name) : name_(name) { Services::list().push_back(this); }

ServiceSlot::~ServiceSlot() {
    auto& l = Services::list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void ServiceSlot::reportEmptyCall() const {
    if (reported_) return;
    reported_ = true;
    platform::Log::error("service slot " + name_ + " called but never filled");
}

// Built on first use, so slots that are static objects in different source files can register
// whatever their initialization order.
std::vector<ServiceSlot*>& Services::list() {
    static std::vector<ServiceSlot*> slots;
    return slots;
}

const std::vector<ServiceSlot*>& Services::all() { return list(); }

std::vector<std::string> Services::unfilled() {
    std::vector<std::string> names;
    for (const ServiceSlot* s : list())
        if (!s->filled()) names.push_back(s->name());
    return names;
}

int Services::reportUnfilled() {
    auto names = unfilled();
    for (const auto& n : names) platform::Log::error("service slot " + n + " is not filled");
    return int(names.size());
}

}  // namespace zt
