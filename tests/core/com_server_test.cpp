// The real sombrel.dll as a COM server: its entry points, the live-object
// count behind DllCanUnloadNow, and when Windows Sockets are up.
#include <winsock2.h>
#include <windows.h>
#include <gtest/gtest.h>

#include "qel/qel_button.h"
#include "sombrel/identity.h"

namespace {

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadFn = HRESULT(STDAPICALLTYPE*)();

// Each test holds its own load of the DLL and drops it in TearDown. Every factory and button has
// to be released before a test ends, because their code lives in that DLL and the live-object
// count would carry over if the DLL stayed loaded.
class ComServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in here makes GoogleTest skip the test body, so the tests can use both
    // entry points unchecked. TearDown still runs after such a failure, which is why it tests the
    // handle for null.
    dll_ = ::LoadLibraryA("sombrel.dll");
    ASSERT_NE(dll_, nullptr);
    getClassObject_ = reinterpret_cast<GetClassObjectFn>(::GetProcAddress(dll_, "DllGetClassObject"));
    canUnload_ = reinterpret_cast<CanUnloadFn>(::GetProcAddress(dll_, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnload_, nullptr);
  }
  void TearDown() override {
    if (dll_) ::FreeLibrary(dll_);
  }
  // Hands the caller one reference to release. EXPECT is used because ASSERT works only in
  // functions returning void, so a failure is recorded and f comes back as the server left it.
  IClassFactory* Factory() {
    IClassFactory* f = nullptr;
    EXPECT_EQ(getClassObject_(qel::CLSID_ShutdownButton, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    return f;
  }

  HMODULE dll_ = nullptr;
  GetClassObjectFn getClassObject_ = nullptr;
  CanUnloadFn canUnload_ = nullptr;
};

// Whether this process has Windows Sockets started, by anyone.
bool SocketsUp() {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Only WSANOTINITIALISED means that nobody has called WSAStartup. Another error, such as a
  // missing network, still proves that sockets are started and counts as up.
  if (s == INVALID_SOCKET) return ::WSAGetLastError() != WSANOTINITIALISED;
  ::closesocket(s);
  return true;
}

}  // namespace

TEST_F(ComServer, ExportsExactlyTheFourEntryPoints) {
  // A module handle from LoadLibrary is the base address of the mapped image, so the headers are
  // read in place and each relative address in them becomes a pointer by adding that base.
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(dll_);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(dll_) + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(dir.VirtualAddress, 0u);
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(reinterpret_cast<const BYTE*>(dll_) + dir.VirtualAddress);
  ASSERT_EQ(exports->NumberOfNames, 4u);
  auto* names = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(dll_) + exports->AddressOfNames);
  std::vector<std::string> found;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    found.push_back(reinterpret_cast<const char*>(dll_) + names[i]);
  // The comparison depends on order. A PE name table is sorted so that the loader can search it,
  // hence the expected names are listed alphabetically.
  EXPECT_EQ(found, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                             "DllUnregisterServer"}));
}

TEST_F(ComServer, ClassObjectRequests) {
  const GUID kOther = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  struct Case {
    const char* name;
    const GUID* clsid;
    const IID* iid;
    HRESULT result;
  } cases[] = {
      {"IClassFactory", &qel::CLSID_ShutdownButton, &IID_IClassFactory, S_OK},
      {"IUnknown", &qel::CLSID_ShutdownButton, &IID_IUnknown, S_OK},
      {"foreign class", &kOther, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"button interface on the class object", &qel::CLSID_ShutdownButton, &qel::IID_IQelButton, E_NOINTERFACE},
      {"IDispatch", &qel::CLSID_ShutdownButton, &IID_IDispatch, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer starts as a non-null dummy, so a null afterwards proves that the server cleared
    // it on refusal rather than left it untouched.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject_(*c.clsid, *c.iid, &out), c.result);
    if (c.result == S_OK) {
      ASSERT_NE(out, nullptr);
      // A held class object alone is enough to block unloading. It is released at once so that the
      // check ending each pass, and the next row, start from no live objects.
      EXPECT_EQ(canUnload_(), S_FALSE);
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
    // A refused request leaves nothing alive behind.
    EXPECT_EQ(canUnload_(), S_OK);
  }
}

TEST_F(ComServer, CreateInstanceResults) {
  IClassFactory* f = Factory();
  ASSERT_NE(f, nullptr);
  // The aggregation row needs no real outer object, just a non-null one, and the factory serves as
  // that. The other rows pass null, so their result depends on the requested interface alone.
  struct Case {
    const char* name;
    IUnknown* outer;
    const IID* iid;
    HRESULT result;
  } cases[] = {
      {"button", nullptr, &qel::IID_IQelButton, S_OK},
      {"unknown", nullptr, &IID_IUnknown, S_OK},
      {"aggregation", reinterpret_cast<IUnknown*>(f), &qel::IID_IQelButton, CLASS_E_NOAGGREGATION},
      {"unsupported", nullptr, &IID_IClassFactory, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(f->CreateInstance(c.outer, *c.iid, &out), c.result);
    if (c.result == S_OK) {
      ASSERT_NE(out, nullptr);
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  EXPECT_EQ(f->LockServer(TRUE), E_NOTIMPL);
  // Zero shows that the factory was down to the reference Factory() returned: neither the refused
  // calls nor the buttons already released left an extra one on it.
  EXPECT_EQ(f->Release(), 0u);
  // A lock request does not keep the library loaded.
  EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(ComServer, LiveObjectsDecideUnloading) {
  EXPECT_EQ(canUnload_(), S_OK);
  IClassFactory* f = Factory();
  qel::IQelButton* button = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, qel::IID_IQelButton, reinterpret_cast<void**>(&button)), S_OK);
  EXPECT_EQ(canUnload_(), S_FALSE);
  f->Release();
  EXPECT_EQ(canUnload_(), S_FALSE);  // the button still lives
  // The new button has one reference and AddRef makes it two, so the releases return 1 and then 0.
  // Only the second one ends the object and lets the library go.
  button->AddRef();
  EXPECT_EQ(button->Release(), 1u);
  EXPECT_EQ(button->Release(), 0u);
  EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(ComServer, SocketsStartWithTheFirstClassObjectAndStopWhenUnloadable) {
  // Loading alone must not start them: that would run under the loader lock.
  EXPECT_FALSE(SocketsUp());
  // The sockets follow the entry points: handing out a class object starts them, and
  // DllCanUnloadNow stops them when it answers S_OK. With the factory alive it answers S_FALSE and
  // they stay up, so the order of the calls below matters.
  IClassFactory* f = Factory();
  EXPECT_TRUE(SocketsUp());
  EXPECT_EQ(canUnload_(), S_FALSE);
  EXPECT_TRUE(SocketsUp());
  f->Release();
  EXPECT_EQ(canUnload_(), S_OK);
  EXPECT_FALSE(SocketsUp());
  // A later request starts them again.
  f = Factory();
  EXPECT_TRUE(SocketsUp());
  f->Release();
  EXPECT_EQ(canUnload_(), S_OK);
  EXPECT_FALSE(SocketsUp());
}

namespace {
// Works from a bare module handle because its caller loads and unloads the library itself. The
// factory is released before returning, leaving the button as the one live object; a failure at
// any step yields null.
qel::IQelButton* NewButton(HMODULE dll) {
  auto get = reinterpret_cast<GetClassObjectFn>(::GetProcAddress(dll, "DllGetClassObject"));
  IClassFactory* f = nullptr;
  if (!get || FAILED(get(qel::CLSID_ShutdownButton, IID_IClassFactory, reinterpret_cast<void**>(&f)))) return nullptr;
  qel::IQelButton* b = nullptr;
  f->CreateInstance(nullptr, qel::IID_IQelButton, reinterpret_cast<void**>(&b));
  f->Release();
  return b;
}
}  // namespace

TEST(LibraryUnload, WindowClassesGoWithTheLibrary) {
  HMODULE dll = ::LoadLibraryA("sombrel.dll");
  ASSERT_NE(dll, nullptr);
  qel::IQelButton* button = NewButton(dll);
  ASSERT_NE(button, nullptr);
  // Choosing the resource module registers the hot-key control's class.
  button->SetResourceModule(0, nullptr);
  WNDCLASSA wc;
  EXPECT_TRUE(::GetClassInfoA(dll, SOMBREL_HOT_KEY_CLASS, &wc));
  button->Release();
  auto canUnload = reinterpret_cast<CanUnloadFn>(::GetProcAddress(dll, "DllCanUnloadNow"));
  ASSERT_EQ(canUnload(), S_OK);
  ASSERT_TRUE(::FreeLibrary(dll));
  EXPECT_FALSE(::GetClassInfoA(dll, SOMBREL_HOT_KEY_CLASS, &wc)) << "a class whose procedure points into unloaded code";

  // Loaded again, the class is registered anew and its windows work.
  HMODULE again = ::LoadLibraryA("sombrel.dll");
  ASSERT_NE(again, nullptr);
  button = NewButton(again);
  ASSERT_NE(button, nullptr);
  button->SetResourceModule(0, nullptr);
  HWND control = ::CreateWindowExA(0, SOMBREL_HOT_KEY_CLASS, "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, again, nullptr);
  ASSERT_NE(control, nullptr);
  ::SendMessageA(control, WM_USER + 1, 0x0241, 0);  // HKM_SETHOTKEY
  EXPECT_EQ(::SendMessageA(control, WM_USER + 2, 0, 0), 0x0241);
  ::DestroyWindow(control);
  button->Release();
  ::FreeLibrary(again);
}

// The GUIDs that hosts create and register the button by are made from the
// texts at compile time: each must read back as its text, and a text that is
// no GUID must not pass for one.
TEST(Identity, GuidsAreTheirRegistryTexts) {
  struct Case {
    const char* name;
    GUID guid;
    const char* text;
  } cases[] = {
      {"class", qel::CLSID_ShutdownButton, SOMBREL_CLASS_ID},
      {"category", qel::CATID_QelPlugins, SOMBREL_HOST_CATEGORY_ID},
      {"lower case", sombrel::GuidFromText("{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"),
       "{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WCHAR wide[40] = {};
    ASSERT_EQ(::StringFromGUID2(c.guid, wide, 40), 39);
    char text[40] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof(text), nullptr, nullptr);
    EXPECT_STREQ(text, c.text);
  }
  static_assert(sombrel::IsGuidText("{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"), "lower case");
  static_assert(!sombrel::IsGuidText("0A1B2C3D-4E5F-6789-ABCD-EF0123456789"), "without braces");
  static_assert(!sombrel::IsGuidText("{0A1B2C3D-4E5F-6789-ABCD-EF012345678}"), "a digit short");
  static_assert(!sombrel::IsGuidText("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}x"), "something after");
  static_assert(!sombrel::IsGuidText("{0A1B2C3D-4E5F-6789-ABCD-EF012345678G}"), "not hexadecimal");
  static_assert(!sombrel::IsGuidText("{0A1B2C3D+4E5F-6789-ABCD-EF0123456789}"), "no dash");
  static_assert(!sombrel::IsGuidText(""), "empty");
}
