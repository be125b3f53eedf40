/*
 * Exercises a growable array of untyped pointers through its count, capacity and contents. Item
 * makes pointers out of small integers, which are never dereferenced, and Items turns them back so
 * that contents compare as lists of numbers. Two subclasses replace protected hooks: CountingList
 * counts the calls to Error, and FixedList makes Grow do nothing, so that a full array stays full.
 */
#include "support/tt_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingList : public TTList {
 public:
  // Mutable because Error is const, so that const calls such as Get can report too.
  mutable int errors = 0;

 protected:
  void Error() const override { ++errors; }
};

void* Item(std::intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<std::intptr_t> Items(const TTList& list) {
  std::vector<std::intptr_t> out;
  for (std::int32_t i = 0; i < list.Count(); ++i) out.push_back(reinterpret_cast<std::intptr_t>(list.Get(i)));
  return out;
}

TEST(TTList, GrowsBy4Then8Then16) {
  TTList list;
  std::vector<std::int32_t> capacities;
  std::vector<int> grown_at;
  for (int n = 1; n <= 49; ++n) {
    const std::int32_t before = list.Capacity();
    EXPECT_EQ(list.Add(Item(n)), n - 1);
    if (list.Capacity() != before) {
      capacities.push_back(list.Capacity());
      grown_at.push_back(n);
    }
  }
  EXPECT_EQ(capacities, (std::vector<std::int32_t>{4, 8, 16, 32, 48, 64}));
  // Each entry is the Add that found the array full. The step depends on the capacity reached: 4
  // below 8, 8 at 8, and 16 from 16 on, so item 49 takes 48 to 64.
  EXPECT_EQ(grown_at, (std::vector<int>{1, 5, 9, 17, 33, 49}));
  EXPECT_EQ(list.Count(), 49);
  EXPECT_EQ(list.Get(48), Item(49));
}

TEST(TTList, InsertAtFrontAndAtCount) {
  TTList list;
  for (int n : {1, 2, 3}) list.Add(Item(n));
  list.Insert(0, Item(0));
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{0, 1, 2, 3}));
  list.Insert(list.Count(), Item(4));  // at Count: appends, growing the full array
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{0, 1, 2, 3, 4}));
  // Three Adds left a capacity of 4 and the insert at the front filled it, so appending the fifth
  // item had to grow the array.
  EXPECT_EQ(list.Capacity(), 8);
  list.Insert(2, Item(9));
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{0, 1, 9, 2, 3, 4}));
}

TEST(TTList, DeleteMovesLaterItemsDownAndKeepsCapacity) {
  TTList list;
  for (int n : {1, 2, 3, 4, 5}) list.Add(Item(n));
  list.Delete(4);
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1, 2, 3, 4}));
  list.Delete(0);
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{2, 3, 4}));
  EXPECT_EQ(list.Capacity(), 8);
}

TEST(TTList, SetCountAboveCapacitySetsExactlyThatCapacity) {
  TTList list;
  for (int n : {1, 2, 3}) list.Add(Item(n));
  list.SetCount(10);
  // The growth steps would have gone from 4 to 8 to 16; SetCount takes just what it needs.
  EXPECT_EQ(list.Capacity(), 10);
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  list.SetCount(2);
  EXPECT_EQ(list.Capacity(), 10);
  list.SetCount(4);  // slots raised again read as null, not as the dropped items
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1, 2, 0, 0}));
  // Shrinking to exactly Count is allowed; one less is an error.
  list.SetCapacity(4);
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1, 2, 0, 0}));
}

TEST(TTList, ClearReleasesTheArray) {
  TTList list;
  for (int n = 1; n <= 20; ++n) list.Add(Item(n));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  list.Add(Item(7));
  // Growth starts over at the first step, as in a new list, because Clear gave up the whole array.
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{7}));
}

class FixedList : public TTList {
 protected:
  void Grow() override {}
};

TEST(TTList, NothingIsAddedWhenTheArrayCannotGrow) {
  FixedList list;
  EXPECT_EQ(list.Add(Item(1)), -1);
  list.Insert(0, Item(1));
  EXPECT_EQ(list.Count(), 0);
  // SetCapacity does not go through Grow, so it still makes room for one item; the second Add
  // finds the array full again and returns -1.
  list.SetCapacity(1);
  EXPECT_EQ(list.Add(Item(1)), 0);
  EXPECT_EQ(list.Add(Item(2)), -1);
  EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1}));
}

TEST(TTList, ViolatedPreconditionsCallErrorAndChangeNothing) {
  CountingList list;
  for (int n : {1, 2, 3}) list.Add(Item(n));
  struct Case {
    const char* what;
    void (*call)(CountingList&);
  } cases[] = {
      {"Get(-1)", [](CountingList& l) { EXPECT_EQ(l.Get(-1), nullptr); }},
      {"Get(Count)", [](CountingList& l) { EXPECT_EQ(l.Get(l.Count()), nullptr); }},
      {"Insert(-1)", [](CountingList& l) { l.Insert(-1, Item(9)); }},
      {"Insert(Count+1)", [](CountingList& l) { l.Insert(l.Count() + 1, Item(9)); }},
      {"Delete(-1)", [](CountingList& l) { l.Delete(-1); }},
      {"Delete(Count)", [](CountingList& l) { l.Delete(l.Count()); }},
      {"SetCapacity(Count-1)", [](CountingList& l) { l.SetCapacity(l.Count() - 1); }},
      {"SetCapacity(max+1)", [](CountingList& l) { l.SetCapacity(TTList::kMaxCapacity + 1); }},
      {"SetCount(-1)", [](CountingList& l) { l.SetCount(-1); }},
      {"SetCount(max+1)", [](CountingList& l) { l.SetCount(TTList::kMaxCapacity + 1); }},
  };
  for (const Case& c : cases) {
    const int errors = list.errors;
    c.call(list);
    // Exactly one report per call: none would mean the check is gone, two that the call went on
    // after failing. The same list serves all the cases, so a call that altered it would spoil the
    // later ones.
    EXPECT_EQ(list.errors, errors + 1) << c.what;
    EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1, 2, 3})) << c.what;
    EXPECT_EQ(list.Capacity(), 4) << c.what;
  }
}

}  // namespace
