// The second resource module of the tests, loaded for one test's time.
#pragma once
#include <windows.h>

#include "ui/handle.h"
#include "ui/strings_module.h"

namespace testing_support {

inline sombrel::UniqueModule LoadTestModule() {
  return sombrel::UniqueModule(::LoadLibraryA("test_strings.dll"));
}

}  // namespace testing_support
