// The name of a JSON object's member.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zt::platform::json {

namespace detail {
struct Build;  // the reader's way to fill values without re-checking what it checked
}

// A member's name. Names up to 15 bytes, nearly all of them, live inside the
// key itself; longer ones on the heap. Reads as a std::string_view.
class Key {
public:
    Key() { small_[kTag] = char(kTag); }
    explicit Key(std::string_view s) { init(s.data(), s.size()); }
    Key(const Key& k) { init(k.data(), k.size()); }
    Key(Key&& k) noexcept {
        std::memcpy(static_cast<void*>(this), &k, sizeof(Key));
        k.small_[kTag] = char(kTag);
    }
    Key& operator=(const Key& k) {
        if (this != &k) {
            Key copy(k);
            swap(copy);
        }
        return *this;
    }
    Key& operator=(Key&& k) noexcept {
        Key moved(std::move(k));
        swap(moved);
        return *this;
    }
    ~Key() {
        if (onHeap()) delete[] big_.data;
    }

    const char* data() const { return onHeap() ? big_.data : small_; }
    size_t size() const { return onHeap() ? big_.size : kTag - size_t(uint8_t(small_[kTag])); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }
    explicit operator std::string() const { return std::string(view()); }

    friend bool operator==(const Key& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const Key& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const Key& a, const char* b) { return a.view() == b; }
    friend bool operator==(const Key& a, const Key& b) { return a.view() == b.view(); }

private:
    friend struct detail::Build;
    // The last byte: 15 minus the length when small (so a 15-byte name ends
    // in a zero there), kHeap when not.
    static constexpr size_t kTag = 15;
    static constexpr uint8_t kHeap = 0xFF;
    bool onHeap() const { return uint8_t(small_[kTag]) == kHeap; }
    void init(const char* p, size_t n) {
        if (n <= kTag) {
            std::memcpy(small_, p, n);
            small_[kTag] = char(kTag - n);
        } else {
            big_.data = new char[n];
            std::memcpy(big_.data, p, n);
            big_.size = n;
            small_[kTag] = char(kHeap);
        }
    }
    void swap(Key& o) noexcept {
        char t[sizeof(Key)];
        std::memcpy(t, this, sizeof(Key));
        std::memcpy(static_cast<void*>(this), &o, sizeof(Key));
        std::memcpy(static_cast<void*>(&o), t, sizeof(Key));
    }
    struct Big {
        char* data;
        uint32_t size;
    };
    union {
        char small_[16];
        Big big_;
    };
};
static_assert(sizeof(Key) == 16);

std::ostream& operator<<(std::ostream& os, const Key& k);

}  // namespace zt::platform::json
