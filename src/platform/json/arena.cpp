#include "platform/json/arena.h"

#include <algorithm>
#include <cstdlib>

namespace zt::platform::json::detail {

namespace {
// Chunks stay below the C library's largest mapping threshold, so that after
// the first read they come from memory it keeps rather than fresh pages.
constexpr size_t kMinChunk = 256, kMaxChunk = size_t(4) << 20;
}  // namespace

Arena* Arena::create(size_t firstChunk) {
    Arena* a = new Arena();
    a->nextChunk_ = std::clamp(firstChunk, kMinChunk, kMaxChunk);
    return a;
}

void Arena::grow(size_t bytes) {
    const size_t size = std::max(nextChunk_, bytes + sizeof(Chunk));
    nextChunk_ = std::min(nextChunk_ * 2, kMaxChunk);
    auto* c = static_cast<Chunk*>(::operator new(size));
    c->next = chunks_;
    chunks_ = c;
    cur_ = reinterpret_cast<char*>(c) + sizeof(Chunk);
    end_ = reinterpret_cast<char*>(c) + size;
}

void Arena::destroy() {
    for (Chunk* c = chunks_; c;) {
        Chunk* next = c->next;
        ::operator delete(c);
        c = next;
    }
    delete this;
}

}  // namespace zt::platform::json::detail
