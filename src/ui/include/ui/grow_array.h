// A growable array that never throws: growth doubles the capacity (from 1)
// through nothrow allocation, and every index is tested against the count,
// so a table that comes out short (memory ran out while it was filled) is
// read without anything failing.
#pragma once
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace sombrel {

template <typename T>
class CGrowArray {
 public:
  CGrowArray() noexcept = default;
  ~CGrowArray() {
    Clear();
    ::operator delete(data_);
  }
  CGrowArray(const CGrowArray&) = delete;
  CGrowArray& operator=(const CGrowArray&) = delete;
  CGrowArray(CGrowArray&& other) noexcept
      : data_(other.data_), count_(other.count_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.count_ = other.capacity_ = 0;
  }
  CGrowArray& operator=(CGrowArray&& other) noexcept {
    if (this != &other) {
      Clear();
      ::operator delete(data_);
      data_ = other.data_;
      count_ = other.count_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.count_ = other.capacity_ = 0;
    }
    return *this;
  }

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }

  // False, array unchanged, when it cannot grow.
  bool Append(const T& value) {
    if (count_ == capacity_ && !Grow()) return false;
    new (data_ + count_) T(value);
    ++count_;
    return true;
  }
  // Null outside 0..count-1.
  const T* Item(int index) const {
    return index >= 0 && index < count_ ? data_ + index : nullptr;
  }
  T* Item(int index) { return index >= 0 && index < count_ ? data_ + index : nullptr; }
  // The entry, or `fallback` outside 0..count-1.
  T At(int index, T fallback = T()) const {
    const T* item = Item(index);
    return item ? *item : fallback;
  }
  // False, nothing written, outside 0..count-1.
  bool Set(int index, const T& value) {
    T* item = Item(index);
    if (!item) return false;
    *item = value;
    return true;
  }
  // Room for `capacity` items in one allocation (a table whose usual size is
  // known grows once instead of doubling from one); false if it cannot be had.
  bool Reserve(int capacity) { return capacity <= capacity_ || GrowTo(capacity); }
  // Keeps the capacity, so a table refilled by every pass settles its size.
  void Clear() {
    for (int i = 0; i < count_; ++i) data_[i].~T();
    count_ = 0;
  }

 private:
  bool Grow() {
    const int limit = std::numeric_limits<int>::max() / static_cast<int>(sizeof(T));
    if (capacity_ >= limit) return false;
    return GrowTo(capacity_ == 0 ? 1 : (capacity_ > limit / 2 ? limit : capacity_ * 2));
  }
  bool GrowTo(int wanted) {
    const int limit = std::numeric_limits<int>::max() / static_cast<int>(sizeof(T));
    if (wanted <= capacity_ || wanted > limit) return false;
    T* fresh = static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(wanted), std::nothrow));
    if (!fresh) return false;
    for (int i = 0; i < count_; ++i) {
      new (fresh + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    ::operator delete(data_);
    data_ = fresh;
    capacity_ = wanted;
    return true;
  }

  T* data_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

using CIntArray = CGrowArray<int32_t>;

}  // namespace sombrel
