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
            while (!due_.empty()) {
                const Entry& q = queued_[due_.front().second];
                if (q.c && (first || last < q.key)) break;
                popDue();
            }
            const bool fromList = i < entries_.size() && (due_.empty() || entries_[i].key < due_.front().first);
            if (!fromList && due_.empty()) break;
            Entry e;
            if (fromList) {
                e = entries_[i++];
            } else {
                e = queued_[due_.front().second];
                popDue();
            }
            first = false;
            last = e.key;
            f(e.c);
        }
        running_ = false;
        due_.clear();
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
    // is queued_[k]. due_ is a min-heap of their keys for the run's order.
    std::vector<Entry> queued_;
    std::vector<std::pair<PassKey, size_t>> due_;
    size_t live_ = 0, holes_ = 0;
    bool unsorted_ = false;
    bool running_ = false;
};

PassKey passKeyOf(const Component* c);

}  // namespace zt::platform
