/*
 * Keeps count_ used slots inside an array of capacity_ slots, which SetCapacity alone replaces.
 * Add and Insert call Grow when the array is full and then compare the two numbers again, because
 * a refused resize shows only as an unchanged capacity. A bad index or size calls Error and leaves
 * the list as it was.
 */
#include "support/tt_list.h"

#include <algorithm>

TTList::~TTList() { Clear(); }

void* TTList::Get(std::int32_t index) const {
  if (index < 0 || index >= count_) {
    Error();
    return nullptr;
  }
  return items_[index];
}

std::int32_t TTList::Add(void* item) {
  if (count_ == capacity_) Grow();
  if (count_ == capacity_) return -1;  // The array could not grow.
  items_[count_] = item;
  return count_++;
}

void TTList::Insert(std::int32_t index, void* item) {
  if (index < 0 || index > count_) {
    Error();
    return;
  }
  if (count_ == capacity_) Grow();
  if (count_ == capacity_) return;
  std::copy_backward(items_ + index, items_ + count_, items_ + count_ + 1);
  items_[index] = item;
  ++count_;
}

void TTList::Delete(std::int32_t index) {
  if (index < 0 || index >= count_) {
    Error();
    return;
  }
  --count_;
  // count_ is already lowered, so count_ + 1 is the old end.
  std::copy(items_ + index + 1, items_ + count_ + 1, items_ + index);
}

void TTList::SetCapacity(std::int32_t n) {
  if (n < count_ || n > kMaxCapacity) {
    Error();
    return;
  }
  if (n == capacity_) return;
  void** items = nullptr;
  if (n > 0) {
    items = new void*[n];
    const std::int32_t kept = std::min(n, capacity_);
    for (std::int32_t i = 0; i < kept; ++i) items[i] = items_[i];
  }
  delete[] items_;
  items_ = items;
  capacity_ = n;
}

void TTList::SetCount(std::int32_t n) {
  if (n < 0 || n > kMaxCapacity) {
    Error();
    return;
  }
  if (n > capacity_) SetCapacity(n);
  if (n > count_) std::fill(items_ + count_, items_ + n, nullptr);
  count_ = n;
}

void TTList::Clear() {
  // The count drops first, since SetCapacity refuses a size below count_.
  SetCount(0);
  SetCapacity(0);
}

void TTList::Error() const {}

void TTList::Grow() {
  // From empty, the capacity runs 0, 4, 8, 16, 32, 48.
  std::int32_t delta = capacity_ > 8 ? 16 : (capacity_ > 4 ? 8 : 4);
  SetCapacity(capacity_ + delta);
}
