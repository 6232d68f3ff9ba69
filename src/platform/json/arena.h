// Storage for the lists and members of a read document.
//
// A level holds tens of thousands of small objects; a heap block per list
// and per object would make freeing the document cost as much as a good part
// of reading it. So the reader carves every list and member array out of a
// few large chunks (an Arena), and each container holds a counted reference
// to its arena: the chunks go back at once when the last container that lives
// in them is destroyed, wherever it was moved to meanwhile (a part moved out
// and kept keeps its document's chunks). Copies, and containers that grow
// past what the reader gave them, use the heap, so values behave the same
// whatever their storage.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <utility>

namespace zt::platform::json::detail {

class Arena {
public:
    // firstChunk: the bytes of the first chunk, a guess from the text's size.
    // The reader holds the arena while it reads; containers it gives up on
    // meanwhile release their references without freeing it.
    static Arena* create(size_t firstChunk);
    // The reader is done: adopted containers were handed storage here (each
    // one's reference is released when it is destroyed).
    void finish(int64_t adopted) { release(kReaderHold - adopted); }

    // Only the reader allocates, on one thread, before it hands the document out.
    void* allocate(size_t bytes) {
        bytes = (bytes + 7) & ~size_t(7);
        if (size_t(end_ - cur_) < bytes) grow(bytes);
        void* p = cur_;
        cur_ += bytes;
        return p;
    }

    // Containers of one document may be destroyed on different threads.
    void release(int64_t n = 1) {
        if (refs_.fetch_sub(n, std::memory_order_acq_rel) == n) destroy();
    }

private:
    struct Chunk {
        Chunk* next;
    };
    Arena() = default;
    void grow(size_t bytes);
    void destroy();

    static constexpr int64_t kReaderHold = int64_t(1) << 48;
    std::atomic<int64_t> refs_{kReaderHold};
    Chunk* chunks_ = nullptr;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    size_t nextChunk_ = 0;
};

// A vector of T whose buffer is on the heap or in an arena. The part of the
// std::vector interface the game uses; iterators are pointers.
template <class T> class Vec {
public:
    using value_type = T;
    using size_type = size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    Vec() = default;
    Vec(std::initializer_list<T> items) { appendCopies(items.begin(), items.end()); }
    template <class It> Vec(It first, It last) {
        for (; first != last; ++first) emplace_back(*first);
    }
    Vec(const Vec& o) { appendCopies(o.begin(), o.end()); }
    Vec(Vec&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_), arena_(o.arena_) { o.forget(); }
    Vec& operator=(const Vec& o) {
        if (this != &o) {
            Vec copy(o);
            swap(copy);
        }
        return *this;
    }
    Vec& operator=(Vec&& o) noexcept {
        Vec moved(std::move(o));
        swap(moved);
        return *this;
    }
    Vec& operator=(std::initializer_list<T> items) { return *this = Vec(items); }
    ~Vec() { drop(); }

    // The reader's way in: n elements taken from first into arena storage by
    // relocate(void* to, T& from), which leaves from for a cheap destruction.
    template <class Relocate> static Vec adopt(Arena& arena, T* first, size_t n, Relocate relocate) {
        Vec v;
        if (n == 0) return v;
        v.data_ = static_cast<T*>(arena.allocate(n * sizeof(T)));
        for (size_t i = 0; i < n; ++i) relocate(v.data_ + i, first[i]);
        v.size_ = v.cap_ = uint32_t(n);
        v.arena_ = &arena;
        return v;
    }

    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    const T* cbegin() const { return data_; }
    const T* cend() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& at(size_t i) { return i < size_ ? data_[i] : outOfRange(); }
    const T& at(size_t i) const { return i < size_ ? data_[i] : outOfRange(); }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(size_t n) {
        if (n > cap_) moveTo(n);
    }
    template <class... A> T& emplace_back(A&&... args) {
        if (size_ == cap_) {
            // Built aside first: the arguments may be elements of this vector.
            T item(std::forward<A>(args)...);
            moveTo(cap_ ? size_t(cap_) * 2 : 4);
            return *new (data_ + size_++) T(std::move(item));
        }
        return *new (data_ + size_++) T(std::forward<A>(args)...);
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void pop_back() { data_[--size_].~T(); }
    void clear() {
        while (size_ > 0) pop_back();
    }
    void resize(size_t n) {
        while (size_ > n) pop_back();
        reserve(n);
        while (size_ < n) new (data_ + size_++) T();
    }
    T* insert(const T* pos, T item) {
        size_t at = size_t(pos - data_);
        emplace_back(std::move(item));
        for (size_t i = size_ - 1; i > at; --i) std::swap(data_[i], data_[i - 1]);
        return data_ + at;
    }
    T* erase(const T* pos) { return erase(pos, pos + 1); }
    T* erase(const T* first, const T* last) {
        size_t a = size_t(first - data_), b = size_t(last - data_);
        if (a == b) return data_ + a;
        for (size_t i = b; i < size_; ++i) data_[a + i - b] = std::move(data_[i]);
        for (size_t n = b - a; n > 0; --n) pop_back();
        return data_ + a;
    }
    void swap(Vec& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(arena_, o.arena_);
    }

    friend bool operator==(const Vec& a, const Vec& b) {
        if (a.size_ != b.size_) return false;
        for (size_t i = 0; i < a.size_; ++i)
            if (!(a.data_[i] == b.data_[i])) return false;
        return true;
    }
    friend bool operator!=(const Vec& a, const Vec& b) { return !(a == b); }

private:
    [[noreturn]] static T& outOfRange() { throw std::out_of_range("json list position out of range"); }
    void forget() {
        data_ = nullptr;
        size_ = cap_ = 0;
        arena_ = nullptr;
    }
    void drop() {
        for (size_t i = 0; i < size_; ++i) data_[i].~T();
        if (arena_) arena_->release();
        else if (data_) ::operator delete(data_);
    }
    // To a heap buffer of cap elements.
    void moveTo(size_t cap) {
        if (cap > UINT32_MAX) throw std::length_error("json list too long");
        T* fresh = static_cast<T*>(::operator new(cap * sizeof(T)));
        for (size_t i = 0; i < size_; ++i) {
            new (fresh + i) T(std::move(data_[i]));
            data_[i].~T();
        }
        uint32_t n = size_;
        size_ = 0;
        drop();
        data_ = fresh;
        size_ = n;
        cap_ = uint32_t(cap);
        arena_ = nullptr;
    }
    template <class It> void appendCopies(It first, It last) {
        reserve(size_t(last - first));
        for (; first != last; ++first) new (data_ + size_++) T(*first);
    }

    T* data_ = nullptr;
    uint32_t size_ = 0, cap_ = 0;
    Arena* arena_ = nullptr;
};

}  // namespace zt::platform::json::detail
