/*
 * Pairs each stored pointer with one retain, taken on insertion or copy and given back on erase,
 * clear or destruction. Moves and swaps pass the references along without touching the counts.
 */
#pragma once
// RefVector: an ordered list of engine objects that holds one reference on each.

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace eng {

template <typename T>
class RefVector {
public:
    RefVector() = default;
    RefVector(std::initializer_list<T*> items) {
        for (T* item : items) pushBack(item);
    }
    RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
    RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) {
        other.items_.clear();
    }
    // By value, so the copy or move is done before the swap: self-assignment works, and the old
    // items are released when the parameter dies.
    RefVector& operator=(RefVector other) noexcept {
        items_.swap(other.items_);
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        if (!item) return;
        item->retain();
        items_.push_back(item);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        items_.erase(it);
        // Released after it has left the list, since this may delete the item.
        item->release();
        return true;
    }
    void clear() {
        // Emptied first, so destructors run by release() find an empty list and cannot disturb the
        // loop.
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) item->release();
    }
    bool contains(const T* item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }

    T* at(std::size_t i) const { return items_.at(i); }
    T* operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void retainAll() {
        for (T* item : items_) item->retain();
    }
    std::vector<T*> items_;
};

}  // namespace eng
