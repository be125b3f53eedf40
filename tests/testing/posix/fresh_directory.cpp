/*
 * Creates the directory with mkdtemp, which writes the unique suffix into the local array.
 */
#include "testing/fresh_directory.h"

#include <stdlib.h>

#include <stdexcept>

namespace testing_support {

std::string MakeFreshDirectory() {
  char templ[] = "/tmp/kelvane-test-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
  return templ;
}

}  // namespace testing_support
