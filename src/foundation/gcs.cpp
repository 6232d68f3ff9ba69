/*
 * Builds the world lookups from the constants asset on first access and answers queries from that
 * one cached table. The index map, row map and order list are filled together, so they hold the
 * same keys.
 */
#include "foundation/gcs.h"

#include "foundation/kv_constants.h"

namespace zt {

namespace {

struct WorldTable {
    bool loaded = false;
    std::map<std::string, int> index;
    std::map<std::string, GCNS::WorldData> data;
    std::vector<std::string> order;
};

WorldTable& table() {
    static WorldTable t;
    if (!t.loaded) {
        t.loaded = true;
        for (auto& row : KvConstants::data().worldTable) {
            if (t.data.count(row.key)) continue;  // the first row of a key counts
            t.index[row.key] = row.data.index;
            t.data[row.key] = row.data;
            t.order.push_back(row.key);
        }
    }
    return t;
}

}  // namespace

const std::map<std::string, int>& GCNS::worldIndex() { return table().index; }
const std::map<std::string, GCNS::WorldData>& GCNS::worldData() { return table().data; }
const std::vector<std::string>& GCNS::allWorlds() { return table().order; }

GCNS::WorldData GCNS::world(const std::string& key) {
    auto& d = table().data;
    auto it = d.find(key);
    if (it != d.end()) return it->second;
    WorldData none;
    none.index = -1;
    return none;
}

int GCNS::indexOf(const std::string& key) { return world(key).index; }

std::string GCNS::keyOfIndex(int index) {
    // The map is walked in sorted key order, so of two worlds with the same index the lower key
    // wins.
    for (auto& [k, i] : table().index)
        if (i == index) return k;
    return {};
}

// Clears this cache alone; the refill copies from KvConstants::data(), so a swapped asset also
// needs KvConstants::unload().
void GCNS::reloadWorldTable() { table() = WorldTable{}; }

}  // namespace zt
