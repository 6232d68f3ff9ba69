// The components that have one kind of per-frame work (start, update or late
// update), kept in the frame order: scene load order, then the order objects
// joined their scene, then the order components were added. Internal to the core.
//
// Adds and removals are O(1) outside a run (removal leaves a hole; the list
// is tidied, and sorted only if an add came out of order, when the next run
// begins). During a run an add is queued and merged into the list once, after
// the run; the run takes queued components in key order beside the list, so
// one that becomes due ahead of the one running is reached in this run and
// one that becomes due behind it waits for the next, as a walk over every
// component would have it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace zt::platform {

class Component;

struct PassKey {
    uint64_t scene = 0, object = 0, component = 0;
    bool operator<(const PassKey& o) const {
        return std::tie(scene, object, component) < std::tie(o.scene, o.object, o.component);
    }
    bool operator<=(const PassKey& o) const { return !(o < *this); }
};

enum class Pass { Start, Update, LateUpdate, Count };

class PassList {
public:
    explicit PassList(Pass p) : pass_(p) {}

    bool contains(const Component* c) const;
    void add(Component* c);
    void remove(Component* c);
    size_t size() const { return live_; }
    // Drops every entry (the components are going away).
    void clear();

    // Calls f on each listed component in order; f may add and remove any.
    template <class F>
    void run(F&& f) {
        tidy();
        running_ = true;
        bool first = true;
        PassKey last;
        size_t i = 0;
        for (;;) {
            while (i < entries_.size() && !entries_[i].c) ++i;
            // Queued ones behind the last run (or removed again) wait for the merge.
            auto waits = [&](size_t k) { return !queued_[k].c || (!first && queued_[k].key <= last); };
            while (inOrderNext_ < inOrder_.size() && waits(inOrder_[inOrderNext_])) ++inOrderNext_;
            while (!due_.empty() && waits(due_.front().second)) popDue();
            // The smallest of the three sorted sources goes next.
            const Entry* next = i < entries_.size() ? &entries_[i] : nullptr;
            int from = next ? 0 : -1;
            if (inOrderNext_ < inOrder_.size()) {
                const Entry* e = &queued_[inOrder_[inOrderNext_]];
                if (!next || e->key < next->key) next = e, from = 1;
            }
            if (!due_.empty()) {
                const Entry* e = &queued_[due_.front().second];
                if (!next || e->key < next->key) next = e, from = 2;
            }
            if (!next) break;
            const Entry e = *next;
            if (from == 0) ++i;
            else if (from == 1) ++inOrderNext_;
            else popDue();
            first = false;
            last = e.key;
            f(e.c);
        }
        running_ = false;
        due_.clear();
        inOrder_.clear();
        inOrderNext_ = 0;
        mergeQueued();
    }

private:
    struct Entry {
        PassKey key;
        Component* c;
    };
    int& slot(Component* c) const;
    void tidy();
    void mergeQueued();
    void popDue();
    Pass pass_;
    std::vector<Entry> entries_;
    // Added during a run, in the order added; a slot of entries_.size() + k
    // is queued_[k]. For the run's order, those that came in key order (the
    // rule: new objects come last) are listed in inOrder_, the rest in the
    // min-heap due_.
    std::vector<Entry> queued_;
    std::vector<size_t> inOrder_;
    size_t inOrderNext_ = 0;
    std::vector<std::pair<PassKey, size_t>> due_;
    size_t live_ = 0, holes_ = 0;
    bool unsorted_ = false;
    bool running_ = false;
};

PassKey passKeyOf(const Component* c);

}  // namespace zt::platform
