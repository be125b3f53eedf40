/*
 * Stores the text pointers in a TTList and copies the list's size into the public Count after each
 * change, so Count must not be set from outside.
 */
#include "support/string_collection.h"

#include <cstring>

char* NewStr(std::string_view text) {
  // One byte more than the text, for the terminator that lets the item be read as a C string.
  char* item = new char[text.size() + 1];
  std::memcpy(item, text.data(), text.size());
  item[text.size()] = '\0';
  return item;
}

void DisposeStr(const char* item) { delete[] item; }

StringCollection::StringCollection(std::int32_t /*limit*/, std::int32_t /*delta*/)
    : list_(std::make_unique<TTList>()) {}

const char* StringCollection::At(std::int32_t index) const { return static_cast<const char*>(list_->Get(index)); }

void StringCollection::Insert(const char* item) {
  list_->Add(const_cast<char*>(item));
  Count = list_->Count();
}

void StringCollection::AtReplace(std::int32_t index, const char* item) {
  if (index < 0 || index >= list_->Count()) {
    list_->Get(index);  // Reports the bad index through the list's Error.
    return;
  }
  // The old item is released while the list can still return its pointer. Passing the pointer
  // already stored at this index would therefore leave a released item in the list.
  DisposeStr(static_cast<const char*>(list_->Get(index)));
  list_->Delete(index);
  list_->Insert(index, const_cast<char*>(item));
  Count = list_->Count();
}

void StringCollection::AtInsert(std::int32_t index, const char* item) {
  list_->Insert(index, const_cast<char*>(item));
  Count = list_->Count();
}

void StringCollection::Clear() {
  list_->Clear();
  Count = list_->Count();
}
