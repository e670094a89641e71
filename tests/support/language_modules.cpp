/*
 * Finds modules by file name pattern, reads each one's language from its version resource, and
 * looks up a language's code page in the system's locale data.
 */
#include "support/language_modules.h"

#include <algorithm>
#include <cstdlib>

#include "support/process.h"

namespace testing_support {
namespace {

LANGID VersionLanguage(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return 0;
  std::vector<char> block(size);
  WORD* translation = nullptr;
  UINT length = 0;
  // A translation entry is two WORDs, language then code page, so fewer than 4 bytes means there
  // is no entry to read.
  if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.data()) ||
      !::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &length) ||
      length < 4)
    return 0;
  return translation[0];
}

}  // namespace

std::vector<LanguageModule> LanguageModules() {
  std::vector<LanguageModule> modules;
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(BesideExe("sombrel_*.dll").c_str(), &found);
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(find, &found)) {
    const std::string file = found.cFileName;
    // sombrel_xx.dll: two letters between the underscore and the dot.
    if (file.size() != 14) continue;
    // In sombrel_de.dll the prefix takes 8 characters, so offset 8 gives "de"; 8 + 2 + 4 is the
    // length of 14 tested above.
    modules.push_back({file, file.substr(8, 2), VersionLanguage(BesideExe(file))});
  }
  if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  // The search returns names in the file system's order, so sorting keeps test runs comparable.
  std::sort(modules.begin(), modules.end(),
            [](const LanguageModule& a, const LanguageModule& b) { return a.file < b.file; });
  return modules;
}

UINT AnsiCodePageOf(LANGID language) {
  char text[8] = "";
  // The value arrives as decimal text, such as "932"; a language the system does not know gives 0.
  if (!::GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof(text))) return 0;
  return static_cast<UINT>(std::strtoul(text, nullptr, 10));
}

}  // namespace testing_support
