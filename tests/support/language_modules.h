// The language modules the build made, found beside the test executable
// (sombrel_<language>.dll), so a language added as one text file is tested
// without being named in any test.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct LanguageModule {
  std::string file;  // "sombrel_de.dll", beside the executable
  std::string name;  // "de": the two letters of the file name
  LANGID language;   // from its version resource; 0 when it has none
};

// Sorted by file name; never empty when the build made any module (an
// empty list fails the caller's first assertion, not silently nothing).
std::vector<LanguageModule> LanguageModules();

// The ANSI code page that Windows uses for a language (932 for Japanese).
UINT AnsiCodePageOf(LANGID language);

}  // namespace testing_support
