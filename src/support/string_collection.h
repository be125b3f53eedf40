#pragma once
// An ordered collection of text references over a TTList. Items are heap copies that the
// caller owns; Clear and the destructor never release them (AtReplace releases the one it replaces).

#include <cstdint>
#include <memory>
#include <string_view>

#include "support/tt_list.h"

/// A heap copy of a text, as the collection's items are made; release it with DisposeStr.
char* NewStr(std::string_view text);
void DisposeStr(const char* item);

class StringCollection {
 public:
  /// Limit and Delta have no effect.
  StringCollection(std::int32_t limit, std::int32_t delta);
  virtual ~StringCollection() = default;

  /// The item at Index (0 <= Index < Count).
  const char* At(std::int32_t index) const;
  virtual void Insert(const char* item);
  /// 0 <= Index < Count: releases the item there and puts Item in its place; otherwise nothing
  /// changes.
  virtual void AtReplace(std::int32_t index, const char* item);
  virtual void AtInsert(std::int32_t index, const char* item);
  void Clear();

  std::int32_t Count = 0;

 private:
  std::unique_ptr<TTList> list_;
};
