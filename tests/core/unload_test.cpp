// The real library loaded and unloaded again and again, as a host that
// drops its plug-ins when they are idle does: nothing may stay behind.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qel/qel_button.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/heap.h"
#include "support/host_double.h"
#include "support/memory_stream.h"
#include "support/process.h"

using testing_support::BesideExe;
using testing_support::HeapBytesInUse;

namespace {

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

// The real library loaded by its file, and a button made through its class
// factory, as the host makes one.
struct LoadedButton {
  HMODULE library = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;
  qel::IQelButton* button = nullptr;
};

void Load(LoadedButton* out) {
  out->library = ::LoadLibraryA(BesideExe("sombrel.dll").c_str());
  ASSERT_NE(out->library, nullptr);
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(
      reinterpret_cast<void*>(::GetProcAddress(out->library, "DllGetClassObject")));
  out->canUnloadNow = reinterpret_cast<CanUnloadNowFn>(
      reinterpret_cast<void*>(::GetProcAddress(out->library, "DllCanUnloadNow")));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(out->canUnloadNow, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(qel::CLSID_ShutdownButton, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, qel::IID_IQelButton, reinterpret_cast<void**>(&out->button)), S_OK);
  factory->Release();
}

// What one load does with its button before it is released.
enum class Use { kNothing, kSettings, kGraphitePanel };

// Settings of version 3 (actions, last action, icon, skin, hot key) that
// open the panel with every action in the shipped Graphite skin.
void LoadGraphiteSettings(qel::IQelButton* button) {
  std::vector<unsigned char> settings;
  testing_support::PutU32(settings, 3);
  testing_support::PutU32(settings, 0xBF);
  testing_support::PutU32(settings, 0x02);
  const char skin[] = "Graphite\\sombrelskin.ini";
  std::vector<unsigned char> icon(260, 0), path(260, 0);
  std::memcpy(path.data(), skin, sizeof(skin));
  settings.insert(settings.end(), icon.begin(), icon.end());
  settings.insert(settings.end(), path.begin(), path.end());
  testing_support::PutU32(settings, 0);
  IStream* stream = testing_support::MemoryStream(settings);
  button->LoadSettings(stream);
  stream->Release();
}

// One load: a button made, optionally its settings opened and cancelled
// (which paints the hot-key control) or its Graphite panel opened and
// closed (which keeps the skin's pictures decoded), released, and the
// library unloaded.
void Cycle(Use use) {
  LoadedButton loaded;
  ASSERT_NO_FATAL_FAILURE(Load(&loaded));
  HMODULE library = loaded.library;
  const CanUnloadNowFn canUnloadNow = loaded.canUnloadNow;
  qel::IQelButton* button = loaded.button;
  if (use != Use::kNothing) {
    bool painted = false;
    if (use == Use::kGraphitePanel) LoadGraphiteSettings(button);
    testing_support::DialogDriver driver([&](int) {
      HWND d = testing_support::FindThreadDialog();
      if (!d) return false;
      ::UpdateWindow(d);
      painted = ::GetDlgItem(d, use == Use::kSettings ? 1033 : 0x02) != nullptr;
      testing_support::Perform(d, use == Use::kSettings ? testing_support::Gesture::kClickCancel
                                                        : testing_support::Gesture::kEscape);
      return true;
    });
    if (use == Use::kSettings) {
      button->ExecCommand(1);
    } else {
      button->OnClick(0, 0);
    }
    EXPECT_TRUE(painted);
  }
  button->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  ASSERT_TRUE(::FreeLibrary(library));
  ASSERT_EQ(::GetModuleHandleA("sombrel.dll"), nullptr);
}

}  // namespace

TEST(Unload, HundredLoadsLeaveNoHeapBehind) {
  // The first loads settle what the system keeps for good.
  for (int i = 0; i < 3; ++i) Cycle(Use::kNothing);
  const SIZE_T before = HeapBytesInUse();
  for (int i = 0; i < 100; ++i) Cycle(Use::kNothing);
  const SIZE_T after = HeapBytesInUse();
  // The C++ runtime's emergency pool, left behind by every unload, would
  // be over 7 MB; allow the system's own small variations.
  EXPECT_LT(after, before + 64 * 1024) << "before " << before << ", after " << after;
}

// A dialog runs code on the host's thread and on pool threads that the
// library does not own. Whatever the library keeps per thread (the threads
// runtime linked into it records each thread that enters it) must go with
// each unload, or every load costs the threads that are still running.
TEST(Unload, LoadsThatShowTheSettingsLeaveNoHeapBehind) {
  for (int i = 0; i < 3; ++i) Cycle(Use::kSettings);
  const SIZE_T before = HeapBytesInUse();
  constexpr int kCycles = 30;
  for (int i = 0; i < kCycles; ++i) Cycle(Use::kSettings);
  const SIZE_T after = HeapBytesInUse();
  EXPECT_LT(after, before + 16 * 1024) << "before " << before << ", after " << after << ": about "
                                       << (after > before ? (after - before) / kCycles : 0) << " bytes a load";
}

// A file skin's pictures stay decoded between openings of the panel; they
// go with the library (about 1 MB a load otherwise).
TEST(Unload, LoadsThatOpenAFileSkinsPanelLeaveNoHeapBehind) {
  for (int i = 0; i < 3; ++i) Cycle(Use::kGraphitePanel);
  const SIZE_T before = HeapBytesInUse();
  constexpr int kCycles = 10;
  for (int i = 0; i < kCycles; ++i) Cycle(Use::kGraphitePanel);
  const SIZE_T after = HeapBytesInUse();
  EXPECT_LT(after, before + 64 * 1024) << "before " << before << ", after " << after << ": about "
                                       << (after > before ? (after - before) / kCycles : 0) << " bytes a load";
}

// The loader's reference count of a module. The system itself keeps
// uxtheme.dll loaded, so only the count shows a reference that a load of the
// library leaves behind. Wine keeps it in the loader entry's count field
// (the one Windows calls ObsoleteLoadCount, at the same offset).
int LoaderReferences(HMODULE module) {
  using FindEntryFn = LONG(NTAPI*)(void*, void**);
  auto find = reinterpret_cast<FindEntryFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "LdrFindEntryForAddress")));
  void* entry = nullptr;
  if (!find || !module || find(module, &entry) != 0 || !entry) return -1;
  return *reinterpret_cast<const SHORT*>(static_cast<const BYTE*>(entry) + 0x6C);
}

TEST(Unload, APaintedHotKeyControlLeavesNoReferenceToTheVisualStyles) {
  Cycle(Use::kSettings);
  HMODULE uxtheme = ::GetModuleHandleA("uxtheme.dll");
  ASSERT_NE(uxtheme, nullptr);
  const int before = LoaderReferences(uxtheme);
  // The probe follows a reference taken and given back.
  ASSERT_EQ(::LoadLibraryA("uxtheme.dll"), uxtheme);
  ASSERT_EQ(LoaderReferences(uxtheme), before + 1) << "the loader count cannot be read here";
  ::FreeLibrary(uxtheme);
  for (int i = 0; i < 5; ++i) Cycle(Use::kSettings);
  EXPECT_EQ(LoaderReferences(uxtheme), before);
}

TEST(Unload, ACountdownGoesWithItsButtonAndTheLibraryLeavesNothingToFire) {
  LoadedButton loaded;
  ASSERT_NO_FATAL_FAILURE(Load(&loaded));
  HMODULE library = loaded.library;
  const CanUnloadNowFn canUnloadNow = loaded.canUnloadNow;
  qel::IQelButton* button = loaded.button;
  HWND bar = ::CreateWindowExA(0, "STATIC", "bar", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                               nullptr);
  testing_support::HostDouble host;
  host.parent = bar;
  button->SetHost(&host);
  std::vector<unsigned char> settings;
  testing_support::PutU32(settings, 4);
  testing_support::PutU32(settings, 0xBF);  // every action: the panel
  testing_support::PutU32(settings, 0x02);
  IStream* stream = testing_support::MemoryStream(settings);
  button->LoadSettings(stream);
  stream->Release();

  // Turn Off in 5 minutes, from its button's menu.
  int phase = 0;
  HWND panel = nullptr;
  {
    testing_support::DialogDriver driver([&](int) {
      if (phase == 0) {
        panel = testing_support::FindThreadDialog();
        if (!panel) return false;
        ::PostMessageA(::GetDlgItem(panel, 0x02), WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
        phase = 1;
        return false;
      }
      HWND menu = ::FindWindowA("#32768", nullptr);
      if (!menu || !::IsWindowVisible(menu)) return false;
      for (int i = 0; i < 2; ++i) ::PostMessageA(panel, WM_KEYDOWN, VK_DOWN, 1);
      ::PostMessageA(panel, WM_KEYDOWN, VK_RETURN, 1);
      return true;
    });
    button->OnClick(0, 0);
    EXPECT_FALSE(driver.timedOut());
  }
  HWND countdown = ::FindWindowA(SOMBREL_COUNTDOWN_CLASS, nullptr);
  ASSERT_NE(countdown, nullptr);
  EXPECT_TRUE(::IsWindowVisible(countdown));
  // Counting on the real clock: its timer comes into the library.
  testing_support::PumpMessages(600);
  EXPECT_TRUE(::IsWindow(countdown));
  EXPECT_EQ(canUnloadNow(), S_FALSE);

  button->Release();
  EXPECT_FALSE(::IsWindow(countdown));
  EXPECT_EQ(canUnloadNow(), S_OK);
  WNDCLASSA found{};
  ASSERT_TRUE(::FreeLibrary(library));
  ASSERT_EQ(::GetModuleHandleA("sombrel.dll"), nullptr);
  EXPECT_FALSE(::GetClassInfoA(library, SOMBREL_COUNTDOWN_CLASS, &found));
  // Nothing is left to fire into the unloaded library (a crash would end
  // the run), and nothing was carried out: the bar is still there.
  testing_support::PumpMessages(800);
  EXPECT_EQ(::FindWindowA(SOMBREL_COUNTDOWN_CLASS, nullptr), nullptr);
  EXPECT_EQ(host.Count("NotifyChanged"), 0);
  ::DestroyWindow(bar);
}
