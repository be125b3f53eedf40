/*
 * Checks a collection that stores the caller's C string pointers as they are: what goes into
 * Insert comes back from At. Texts copies the current items into strings so that order and content
 * are compared at once. Clear leaves the strings allocated, while AtReplace frees the one it
 * displaces, so each test must dispose of just those still alive.
 */
#include "support/string_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const StringCollection& c) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < c.Count; ++i) out.emplace_back(c.At(i));
  return out;
}

TEST(StringCollection, FilledClearedAndFilledAgain) {
  StringCollection collection(5, 5);
  EXPECT_EQ(collection.Count, 0);
  std::vector<char*> owned;
  for (const char* text : {"one", "two", "three"}) {
    owned.push_back(NewStr(text));
    collection.Insert(owned.back());
    EXPECT_EQ(collection.At(collection.Count - 1), owned.back());
  }
  EXPECT_EQ(Texts(collection), (std::vector<std::string>{"one", "two", "three"}));

  collection.Clear();
  EXPECT_EQ(collection.Count, 0);
  EXPECT_STREQ(owned[1], "two");  // the items stay the caller's

  owned.push_back(NewStr("four"));
  collection.Insert(owned.back());
  EXPECT_EQ(collection.Count, 1);
  EXPECT_EQ(collection.At(0), owned.back());
  for (char* item : owned) DisposeStr(item);
}

TEST(StringCollection, AtInsertAndAtReplace) {
  StringCollection collection(5, 5);
  char* kept[] = {NewStr("a"), NewStr("c"), NewStr("b")};
  collection.Insert(kept[0]);
  collection.Insert(kept[1]);
  collection.AtInsert(1, kept[2]);
  EXPECT_EQ(Texts(collection), (std::vector<std::string>{"a", "b", "c"}));
  collection.AtReplace(2, NewStr("z"));  // releases "c"
  EXPECT_EQ(Texts(collection), (std::vector<std::string>{"a", "b", "z"}));
  char* refused = NewStr("x");
  collection.AtReplace(3, refused);  // beyond the last item: refused
  EXPECT_EQ(Texts(collection), (std::vector<std::string>{"a", "b", "z"}));
  DisposeStr(refused);
  DisposeStr(kept[0]);
  DisposeStr(kept[2]);
  // Slot 2 holds "z", which no variable kept; kept[1] is left out because AtReplace has already
  // freed it.
  DisposeStr(collection.At(2));
}

TEST(StringCollection, NewStrCopiesEveryByte) {
  // The escape ends before "z", which is no hex digit, so the text has three bytes, the second
  // above 0x7F.
  const std::string text("a\xF1z", 3);
  char* item = NewStr(text);
  EXPECT_EQ(std::string(item), text);
  DisposeStr(item);
}

}  // namespace
