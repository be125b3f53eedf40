#pragma once
// A growable array of pointer-sized items that never owns what they point to.

#include <cstdint>

class TTList {
 public:
  static constexpr std::int32_t kMaxCapacity = 134217727;

  TTList() = default;
  virtual ~TTList();  // Clear, then release.
  TTList(const TTList&) = delete;
  TTList& operator=(const TTList&) = delete;

  /// The item at Index; nullptr (after Error) when out of range.
  void* Get(std::int32_t index) const;
  /// Appends; returns the new item's index, or -1 (nothing added) when the array cannot grow.
  std::int32_t Add(void* item);
  /// 0 <= Index <= Count; Index == Count appends. Nothing is added when the array cannot grow.
  void Insert(std::int32_t index, void* item);
  /// 0 <= Index < Count; Capacity stays, the item is not freed.
  void Delete(std::int32_t index);
  /// Count <= N <= kMaxCapacity.
  void SetCapacity(std::int32_t n);
  /// 0 <= N <= kMaxCapacity; new slots read as null; above Capacity sets Capacity to exactly N.
  void SetCount(std::int32_t n);
  /// Empties the list and releases its array.
  void Clear();

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }

 protected:
  /// Called on a violated precondition; silent. The operation is then refused.
  virtual void Error() const;
  /// Raises Capacity by 16 above 8, by 8 above 4, else by 4.
  virtual void Grow();

 private:
  void** items_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
};
