// Registration through real clients we did not write: Wine's regsvr32 writes
// the rows, Wine's reg reads them back, and COM creates the button by CLSID.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "qel/qel_button.h"
#include "support/process.h"

using testing_support::BesideExe;
using testing_support::RunProcess;

namespace {

// Must stay above the two keys built from it, since constants at namespace scope are initialized
// in the order they are written.
const std::string kClsid = "{76E81AEA-3C5B-4CCA-BA26-9630E69AB5AE}";
const std::string kClassKey = "HKEY_CLASSES_ROOT\\CLSID\\" + kClsid;
const std::string kPluginKey = "HKEY_LOCAL_MACHINE\\Software\\Ostrel Software\\Wendrik\\plugins\\" + kClsid;

// Returns the exit code, 0 for success. Passing "/u" unregisters, an empty string registers, and
// the quotes keep a path with spaces in one argument.
int RegSvr32(const std::string& flags) {
  return RunProcess("regsvr32 /s " + flags + " \"" + BesideExe("sombrel.dll") + "\"").exitCode;
}

struct Query {
  bool exists;
  std::string output;
};

// Existence is judged by the exit code of reg, which is nonzero when the key or the value named in
// args is missing.
Query RegQuery(const std::string& key, const std::string& args = "") {
  auto r = RunProcess("reg query \"" + key + "\" " + args);
  return {r.exitCode == 0, r.output};
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST(Registration, WritesBothRootsAndTheCategory) {
  ASSERT_EQ(RegSvr32(""), 0);
  // Twice: the same values are overwritten and registration succeeds again.
  ASSERT_EQ(RegSvr32(""), 0);

  // In args, "/ve" asks for the default value of a key and "/v" for a named one.
  struct Row {
    std::string key, args, expected;
  } rows[] = {
      {kClassKey, "/ve", "Sombrel"},
      {kClassKey + "\\InprocServer32", "/ve", BesideExe("sombrel.dll")},
      {kClassKey + "\\InprocServer32", "/v ThreadingModel", "Apartment"},
      {kPluginKey, "/ve", "Sombrel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key + " " + row.args);
    Query q = RegQuery(row.key, row.args);
    ASSERT_TRUE(q.exists) << q.output;
    EXPECT_TRUE(Contains(q.output, "REG_SZ")) << q.output;
    // A substring is enough, since reg prints the value's name and type on the same line as its
    // data.
    EXPECT_TRUE(Contains(q.output, row.expected)) << q.output;
  }
  EXPECT_TRUE(RegQuery(kPluginKey + "\\Langs").exists);
  EXPECT_TRUE(RegQuery(kClassKey + "\\Implemented Categories\\{49E86696-EAA6-45A2-9480-C78C013B9713}").exists);

  // The stored text includes its terminator: the data is length + 1 bytes.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + kClsid).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // The null value name selects the default value, and the null buffer asks for its type and size
  // without copying data.
  EXPECT_EQ(::RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // "Sombrel" has 7 characters, and the terminator makes 8.
  EXPECT_EQ(size, 8u);
  ::RegCloseKey(key);
}

TEST(Registration, UnregisterRemovesTheClassKeyOnly) {
  // Registering first makes the test independent of what earlier tests left in the registry, and
  // gives the plugin key something to survive.
  ASSERT_EQ(RegSvr32(""), 0);
  ASSERT_EQ(RegSvr32("/u"), 0);
  EXPECT_FALSE(RegQuery(kClassKey).exists);
  EXPECT_TRUE(RegQuery(kPluginKey, "/ve").exists);
  EXPECT_TRUE(RegQuery(kPluginKey + "\\Langs").exists);

  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  IUnknown* unknown = nullptr;
  // COM has to be initialized for this call, or it would fail for that reason instead of the
  // missing class. Nothing is created, so there is nothing to release.
  EXPECT_EQ(::CoCreateInstance(qel::CLSID_ShutdownButton, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
            REGDB_E_CLASSNOTREG);
  ::CoUninitialize();
}
