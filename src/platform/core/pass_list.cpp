/*
 * Keeps components in a vector ordered by key and writes each one's position back into the
 * component, so membership tests and removals need no search. Outside a run, additions are
 * appended and disorder is only noted; tidy, called as a run begins, drops holes, sorts if needed
 * and renumbers. Additions made during a run gather in queued_ until mergeQueued folds them in.
 * Entries carry a copy of the key taken when added, so a removed one can still be compared.
 */
#include "platform/core/pass_list.h"

#include <algorithm>

#include "platform/core/gameobject.h"
#include "platform/core/scene.h"

namespace zt::platform {

// The component must already belong to an object in a scene, since both pointers are followed
// unchecked.
PassKey passKeyOf(const Component* c) {
    const GameObject* go = c->gameObject();
    return {go->scene()->serial(), go->placeSerial_, c->order_};
}

namespace {
// The heap's order: the smallest key on top.
bool laterFirst(const std::pair<PassKey, size_t>& a, const std::pair<PassKey, size_t>& b) { return b.first < a.first; }
}  // namespace

// One slot per pass lets a component sit in several lists at once; a negative slot means not
// listed.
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
    slot(c) = int(entries_.size() + queued_.size());
    // With keys 5, 8, 6 added in turn, 5 and 8 go to inOrder_ and 6 to the heap.
    if (inOrder_.empty() || queued_[inOrder_.back()].key < e.key) {
        inOrder_.push_back(queued_.size());
    } else {
        due_.emplace_back(e.key, queued_.size());
        std::push_heap(due_.begin(), due_.end(), laterFirst);
    }
    queued_.push_back(e);
}

void PassList::popDue() {
    std::pop_heap(due_.begin(), due_.end(), laterFirst);
    due_.pop_back();
}

void PassList::mergeQueued() {
    if (queued_.empty()) return;
    std::erase_if(queued_, [](const Entry& e) { return !e.c; });
    std::sort(queued_.begin(), queued_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Both runs are sorted (holes keep their keys): one merge, then one renumbering.
    const size_t mid = entries_.size();
    entries_.insert(entries_.end(), queued_.begin(), queued_.end());
    queued_.clear();
    if (mid > 0 && mid < entries_.size() && entries_[mid].key < entries_[mid - 1].key)
        std::inplace_merge(entries_.begin(), entries_.begin() + std::ptrdiff_t(mid), entries_.end(),
                           [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].c) slot(entries_[i].c) = int(i);
}

void PassList::remove(Component* c) {
    int& s = slot(c);
    if (s < 0) return;
    // Nulled, not erased: erasing would shift the positions stored in other components and the
    // index run is holding.
    if (size_t(s) < entries_.size()) entries_[size_t(s)].c = nullptr;
    else queued_[size_t(s) - entries_.size()].c = nullptr;
    s = -1;
    --live_;
    ++holes_;
}

void PassList::clear() {
    for (auto* list : {&entries_, &queued_}) {
        for (Entry& e : *list)
            if (e.c) slot(e.c) = -1;
        list->clear();
    }
    due_.clear();
    inOrder_.clear();
    inOrderNext_ = 0;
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
    // No holes remain at this point, so every c can be followed.
    for (size_t i = 0; i < entries_.size(); ++i) slot(entries_[i].c) = int(i);
}

}  // namespace zt::platform
