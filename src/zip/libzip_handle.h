#pragma once
// Owners of libzip's objects, each released by the library's own function. Only the files that
// talk to libzip include this.

#include <zip.h>

#include <memory>

template <auto Release>
struct LibzipRelease {
  template <typename T>
  void operator()(T* object) const {
    Release(object);
  }
};

/// A libzip object released by Release when it goes out of scope.
template <typename T, auto Release>
using LibzipPtr = std::unique_ptr<T, LibzipRelease<Release>>;

using ZipHandle = LibzipPtr<zip_t, zip_discard>;           ///< an open archive, discarded unchanged
using ZipFileHandle = LibzipPtr<zip_file_t, zip_fclose>;  ///< a member open for reading
