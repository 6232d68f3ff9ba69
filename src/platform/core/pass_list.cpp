#include "platform/core/pass_list.h"

#include <algorithm>

#include "platform/core/gameobject.h"
#include "platform/core/scene.h"

namespace zt::platform {

PassKey passKeyOf(const Component* c) {
    const GameObject* go = c->gameObject();
    return {go->scene()->serial(), go->placeSerial_, c->order_};
}

int& PassList::slot(Component* c) const { return c->passSlot_[size_t(pass_)]; }

bool PassList::contains(const Component* c) const { return c->passSlot_[size_t(pass_)] >= 0; }

void PassList::add(Component* c) {
    if (contains(c)) return;
    Entry e{passKeyOf(c), c};
    ++live_;
    if (!running_) {
        if (!entries_.empty() && e.key < entries_.back().key) unsorted_ = true;
        slot(c) = int(entries_.size());
        entries_.push_back(e);
        return;
    }
    // Sorted during a run: holes keep their keys, so the search stays valid.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), e.key,
                               [](const PassKey& k, const Entry& x) { return k < x.key; });
    size_t i = size_t(at - entries_.begin());
    entries_.insert(at, e);
    for (size_t j = i; j < entries_.size(); ++j)
        if (entries_[j].c) slot(entries_[j].c) = int(j);
}

void PassList::remove(Component* c) {
    int& s = slot(c);
    if (s < 0) return;
    entries_[size_t(s)].c = nullptr;
    s = -1;
    --live_;
    ++holes_;
}

void PassList::clear() {
    for (Entry& e : entries_)
        if (e.c) slot(e.c) = -1;
    entries_.clear();
    live_ = holes_ = 0;
    unsorted_ = false;
}

void PassList::tidy() {
    if (holes_ == 0 && !unsorted_) return;
    if (holes_ > 0) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.c; }),
                       entries_.end());
        holes_ = 0;
    }
    if (unsorted_) {
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        unsorted_ = false;
    }
    for (size_t i = 0; i < entries_.size(); ++i) slot(entries_[i].c) = int(i);
}

}  // namespace zt::platform
