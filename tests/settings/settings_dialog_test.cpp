// The settings dialog and the button's two settings flows, driven as a user
// would: skins listed from the skins folder beside the plug-in, boxes,
// hot key, OK and Cancel.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/shutdown_btn.h"
#include "imaging/image.h"
#include "imaging/wic_decoder.h"
#include "panel/picture_cache.h"
#include "panel/sel_shutdown_dlg.h"
#include "panel/skin.h"
#include "panel/skin_folders.h"
#include "power/power_calls.h"
#include "settings/hotkey_ctl.h"
#include "settings/kept_preview.h"
#include "settings/shutdown_prop_dlg.h"
#include "power/ask_shutdown_dlg.h"
#include "sombrel/identity.h"
#include "support/accessible_probe.h"
#include "support/dialog_driver.h"
#include "support/host_double.h"
#include "support/input.h"
#include "support/memory_stream.h"
#include "support/process.h"
#include "support/played_machine.h"
#include "support/policy_scope.h"
#include "support/screen.h"
#include "ui/dpi.h"
#include "ui/plugin_module.h"

using sombrel::CShutDownPropDlg;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::HostCall;
using testing_support::kMachines;

namespace {

// A skin's background edited: a 50-pixel-wide red picture of that height,
// stamped 2 s later than now, so that a coarse file clock still sees a
// newer write.
bool WriteBackgroundLater(const std::string& path, int height) {
  testing_support::Pixels back;
  back.width = 50;
  back.height = height;
  back.bgra.assign(static_cast<size_t>(50) * height, 0xFF802020u);
  if (!testing_support::SavePng(back, path)) return false;
  HANDLE file =
      ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart += 20000000;  // 2 s
  const FILETIME later{ticks.LowPart, ticks.HighPart};
  const bool stamped = ::SetFileTime(file, nullptr, nullptr, &later) != FALSE;
  ::CloseHandle(file);
  return stamped;
}

// Every action and the question: the boxes all ticked.
constexpr DWORD kEverything = sombrel::kActionFlags | sombrel::kAskConfirmation;

// The dialog's check boxes, from the action table.
std::vector<const sombrel::ActionRow*> RowsWithBoxes() {
  std::vector<const sombrel::ActionRow*> rows;
  for (const sombrel::ActionRow& row : sombrel::kActionTable) {
    if (row.checkBoxId) rows.push_back(&row);
  }
  return rows;
}

// A text of the plug-in's own.
std::string PluginText(UINT id) {
  char text[256] = "";
  ::LoadStringA(sombrel::PluginModule(), id, text, sizeof(text));
  return text;
}

std::vector<int> EveryBox() {
  std::vector<int> ids;
  for (const sombrel::ActionRow* row : RowsWithBoxes()) ids.push_back(row->checkBoxId);
  return ids;
}

// A skins folder beside this executable (the plug-in's module here):
// "Blue" named "Blue Glass" with a 100 x 50 background, "Empty" without a
// description file, "Nameless" whose file has no Name.
class SkinsFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = testing_support::BesideExe("skins");
    ::CreateDirectoryA(root_.c_str(), nullptr);
    for (const char* d : {"Blue", "Empty", "Nameless"}) ::CreateDirectoryA((root_ + "\\" + d).c_str(), nullptr);
    WriteFile(root_ + "\\Blue\\sombrelskin.ini", "[general]\r\nName=Blue Glass\r\n[images]\r\nBackGround=back.png\r\n");
    WriteFile(root_ + "\\Nameless\\sombrelskin.ini", "[general]\r\n[images]\r\nBackGround=back.png\r\n");
    testing_support::Pixels back;
    back.width = 100;
    back.height = 50;
    back.bgra.assign(100 * 50, 0xFF2040A0u);
    ASSERT_TRUE(testing_support::SavePng(back, root_ + "\\Blue\\back.png"));
    // Blue Glass in German: another colour, so the preview shows which.
    back.bgra.assign(100 * 50, 0xFF20A040u);
    ASSERT_TRUE(testing_support::SavePng(back, root_ + "\\Blue\\back.de.png"));
    ASSERT_TRUE(sombrel::CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule()));
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(f);
  }
  static std::string ReadText(const std::string& path) {
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (f == INVALID_HANDLE_VALUE) return "";
    char buffer[1024];
    DWORD read = 0;
    std::string text;
    if (::ReadFile(f, buffer, sizeof(buffer), &read, nullptr)) text.assign(buffer, read);
    ::CloseHandle(f);
    return text;
  }

  // The combo box's item texts in their shown order.
  static std::vector<std::string> Items(HWND dialog) {
    std::vector<std::string> items;
    HWND combo = ::GetDlgItem(dialog, 1029);
    const LRESULT n = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = "";
      ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  static std::string Selected(HWND dialog) {
    char text[256] = "";
    HWND combo = ::GetDlgItem(dialog, 1029);
    ::SendMessageA(combo, CB_GETLBTEXT, ::SendMessageA(combo, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Selects an item by its text as the user would, with the notification.
  static void Choose(HWND dialog, const char* name) {
    HWND combo = ::GetDlgItem(dialog, 1029);
    LRESULT i = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ::SendMessageA(combo, CB_SETCURSEL, i, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1029, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  static void Press(HWND dialog, int id) { testing_support::ClickButton(dialog, id); }
  // "%APPDATA%\Sombrel\skins", the user's own skins folder.
  static std::string UserRoot() {
    char appData[MAX_PATH] = "";
    ::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    return std::string(appData) + "\\Sombrel\\skins";
  }
  // A skin folder with a description named name and a w x h background.
  static void MakeSkin(const std::string& folder, const std::string& name, int w, int h) {
    ::SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
    WriteFile(folder + "\\sombrelskin.ini",
              "[general]\r\nName=" + name + "\r\n[images]\r\nBackGround=back.png\r\n");
    testing_support::Pixels back;
    back.width = w;
    back.height = h;
    back.bgra.assign(static_cast<size_t>(w) * h, 0xFF406020u);
    ASSERT_TRUE(testing_support::SavePng(back, folder + "\\back.png"));
  }
  static void RemoveSkin(const std::string& folder) {
    for (const char* f : {"\\sombrelskin.ini", "\\back.png"}) ::DeleteFileA((folder + f).c_str());
    ::RemoveDirectoryA(folder.c_str());
  }

  static std::string root_;
};
std::string SkinsFolder::root_;

}  // namespace

// The whole skin, never more than the area: a skin of the area's shape
// fills it, a wide one its width, a tall one its height, small ones grow.
TEST(PreviewSize, ShowsTheWholeSkinAsLargeAsTheAreaLets) {
  struct Case {
    int w, h, aw, ah, cx, cy;
  } cases[] = {
      {313, 198, 285, 179, 283, 179},  // the built-in skin: no row overhangs
      {313, 198, 313, 198, 313, 198},  // the area's own size
      {100, 50, 285, 179, 285, 143},   // small and wide: grows to the width
      {240, 120, 285, 179, 285, 143},  // its right-hand buttons are not cut
      {100, 300, 285, 179, 60, 179},   // tall: fits the height, not 285 x 855
      {200, 400, 285, 179, 90, 179},
      {4000, 10, 285, 179, 285, 1},    // a sliver keeps a row
      {0, 50, 285, 179, 285, 179},     // no skin size: the area
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SIZE s = sombrel::CPreviewCache::PreviewSize(c.w, c.h, c.aw, c.ah);
    EXPECT_EQ(s.cx, c.cx);
    EXPECT_EQ(s.cy, c.cy);
    EXPECT_LE(s.cx, c.aw);
    EXPECT_LE(s.cy, c.ah);
  }
}

TEST_F(SkinsFolder, ListsNamedSkinsAndHandsBackTheChosenPath) {
  struct Case {
    const char* name;
    const char* skinIn;
    const char* shownAtStart;
    const char* choose;  // nullptr: keep the selection
    const char* skinOut;
  } cases[] = {
      {"choose Blue Glass", "", "<default>", "Blue Glass", "Blue\\sombrelskin.ini"},
      {"match ignores case", "BLUE\\SOMBRELSKIN.INI", "Blue Glass", nullptr, "Blue\\sombrelskin.ini"},
      {"back to the default", "Blue\\sombrelskin.ini", "Blue Glass", "<default>", ""},
      {"a skin that is gone", "Gone\\sombrelskin.ini", "<default>", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutDownPropDlg dialog;
    dialog.SetSkinPath(c.skinIn);
    dialog.SetActions(kEverything);
    std::vector<std::string> items;
    std::string shown;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      items = Items(d);
      shown = Selected(d);
      if (c.choose) Choose(d, c.choose);
      Press(d, IDOK);
      return true;
    });
    ASSERT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDOK);
    EXPECT_EQ(items, (std::vector<std::string>{"<default>", "Blue Glass"}));
    EXPECT_EQ(shown, c.shownAtStart);
    EXPECT_STREQ(dialog.skinPath(), c.skinOut);
  }
}

TEST_F(SkinsFolder, BoxesHotKeyAndCancel) {
  struct Case {
    const char* name;
    DWORD actionsIn;
    std::vector<int> toggle;
    int button;
    DWORD actionsOut;
  } cases[] = {
      {"every box shown ticked, kept", kEverything, {}, IDOK, kEverything},
      {"everything unticked", kEverything, EveryBox(), IDOK, 0},
      {"Cancel has no box and is cleared", 0x42, {}, IDOK, 0x02},
      {"cancelled changes hand back nothing", kEverything, {1011, 1005}, IDCANCEL, kEverything},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutDownPropDlg dialog;
    dialog.SetActions(c.actionsIn);
    dialog.SetHotKey(0x0641);
    dialog.SetSkinPath("Blue\\sombrelskin.ini");
    std::vector<int> checked;
    WORD shownHotKey = 0;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      for (const sombrel::ActionRow* row : RowsWithBoxes()) {
        checked.push_back(static_cast<int>(::SendDlgItemMessageA(d, row->checkBoxId, BM_GETCHECK, 0, 0)));
      }
      shownHotKey = static_cast<WORD>(::SendDlgItemMessageA(d, 1033, HKM_GETHOTKEY, 0, 0));
      for (int id : c.toggle) Press(d, id);
      if (c.button == IDCANCEL) {
        Choose(d, "<default>");
        ::SendDlgItemMessageA(d, 1033, HKM_SETHOTKEY, 0x0242, 0);
      }
      Press(d, c.button);
      return true;
    });
    const int result = dialog.DoModal(nullptr, sombrel::PluginModule());
    EXPECT_EQ(result, c.button);
    std::vector<int> expected;
    for (const sombrel::ActionRow* row : RowsWithBoxes()) {
      expected.push_back((c.actionsIn & row->flag) ? BST_CHECKED : BST_UNCHECKED);
    }
    EXPECT_EQ(checked, expected);
    EXPECT_EQ(shownHotKey, 0x0641);
    if (result == IDOK) {
      EXPECT_EQ(dialog.actions(), c.actionsOut);
      EXPECT_EQ(dialog.hotKey(), 0x0641);
    }
  }
}

TEST_F(SkinsFolder, EverySelectionRendersThePreviewAgain) {
  CShutDownPropDlg dialog;
  dialog.SetActions(0x07);
  SIZE builtIn = {0, 0}, blue = {0, 0}, area = {0, 0};
  COLORREF builtInCorner = CLR_INVALID, blueCentre = CLR_INVALID;
  // What the kept preview shows at a point, drawn as its paint draws it.
  auto shownAt = [&](int x, int y) -> COLORREF {
    const sombrel::CImage& preview = dialog.preview();
    if (!preview.IsValid()) return CLR_INVALID;
    testing_support::Canvas canvas(preview.GetWidth(), preview.GetHeight(), RGB(255, 0, 255));
    preview.Draw(canvas.dc(), 0, 0);
    return canvas.At(x, y);
  };
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(d, 1030), &r);
    area = {r.right - r.left, r.bottom - r.top};
    builtIn = {dialog.preview().GetWidth(), dialog.preview().GetHeight()};
    builtInCorner = shownAt(2, 2);
    Choose(d, "Blue Glass");
    blue = {dialog.preview().GetWidth(), dialog.preview().GetHeight()};
    blueCentre = shownAt(blue.cx / 2, blue.cy / 2);
    ::UpdateWindow(d);
    ::CreateDirectoryA("..\\screens", nullptr);
    testing_support::SavePng(testing_support::CaptureWindow(d), "..\\screens\\settings.png");
    Press(d, IDCANCEL);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDCANCEL);
  // The built-in skin laid out for every action, as the preview shows it.
  sombrel::CSkin skin;
  skin.Load(nullptr);
  SIZE skinSize = {0, 0};
  HDC screen = ::GetDC(nullptr);
  skin.Layout(screen, sombrel::PluginModule(), sombrel::kActionFlags, &skinSize);
  ::ReleaseDC(nullptr, screen);
  SIZE expectedBuiltIn = sombrel::CPreviewCache::PreviewSize(skinSize.cx, skinSize.cy, area.cx, area.cy);
  EXPECT_EQ(builtIn.cx, expectedBuiltIn.cx);
  EXPECT_EQ(builtIn.cy, expectedBuiltIn.cy);
  SIZE expectedBlue = sombrel::CPreviewCache::PreviewSize(100, 50, area.cx, area.cy);
  EXPECT_EQ(blue.cx, expectedBlue.cx);
  EXPECT_EQ(blue.cy, expectedBlue.cy);
  // And what it shows: the built-in skin's dark band, then Blue Glass's
  // background, not the picture of the skin before it.
  EXPECT_NE(builtInCorner, CLR_INVALID);
  EXPECT_FALSE(testing_support::Near(builtInCorner, RGB(0x20, 0x40, 0xA0), 24));
  EXPECT_TRUE(testing_support::Near(blueCentre, RGB(0x20, 0x40, 0xA0), 8)) << std::hex << blueCentre;
}

namespace {

// A picture's pixels in a bitmap, as a preview is made from one, scaled to
// the preview's size for an area.
sombrel::CImage ScaledAsAPreview(const testing_support::Pixels& shown, SIZE area) {
  sombrel::CImage image;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = shown.width;
  bi.bmiHeader.biHeight = -shown.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return image;
  std::memcpy(bits, shown.bgra.data(), shown.bgra.size() * sizeof(shown.bgra[0]));
  image.CreateFromHBITMAP(bitmap);
  ::DeleteObject(bitmap);
  const SIZE size = sombrel::CPreviewCache::PreviewSize(shown.width, shown.height, area.cx, area.cy);
  if (!image.Resample(size.cx, size.cy, 0)) image.Destroy();
  return image;
}

testing_support::Pixels PixelsOf(const sombrel::CImage& image) {
  if (!image.IsValid()) return {};
  testing_support::Canvas canvas(image.GetWidth(), image.GetHeight(), RGB(255, 0, 255));
  image.Draw(canvas.dc(), 0, 0);
  return canvas.Snapshot();
}

// The panel in a skin, every action enabled, as the screen shows it at rest.
testing_support::Pixels PanelOnTheScreen(const char* skinPath) {
  EXPECT_TRUE(testing_support::ParkCursor());
  sombrel::CSelShutdownDlg panel;
  panel.SetActions(sombrel::kActionFlags);
  if (skinPath) panel.skin().Load(skinPath, sombrel::WindowDpi(nullptr));
  testing_support::Pixels shown;
  testing_support::SettledCapture capture;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    ::RedrawWindow(d, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT window{};
    ::GetWindowRect(d, &window);
    if (!capture.Take(window)) return false;
    shown = capture.pixels();
    testing_support::PressKey(d, VK_ESCAPE);
    return true;
  });
  panel.DoModal(nullptr, sombrel::PluginModule());
  EXPECT_FALSE(driver.timedOut());
  return shown;
}

}  // namespace

// Whatever a skin's description makes the panel show, the preview shows,
// scaled: here buttons whose rounded, half-transparent corners blend into
// a shaded background, and the built-in skin's caption, logo and labels.
// Each selection's preview is that skin's own panel.
TEST_F(SkinsFolder, ThePreviewOfASelectionIsThatSkinsPanelScaled) {
  const std::string folder = root_ + "\\Rounded";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  // Gone again however the test ends: the other tests list only Blue Glass.
  struct Removal {
    const std::string& folder;
    ~Removal() {
      for (const char* f : {"\\sombrelskin.ini", "\\back.png", "\\round.png"}) ::DeleteFileA((folder + f).c_str());
      ::RemoveDirectoryA(folder.c_str());
    }
  } removal{folder};
  WriteFile(folder + "\\sombrelskin.ini",
            "[general]\r\nName=Rounded Corners\r\n[images]\r\nBackGround=back.png\r\nLogOff=round.png\r\n"
            "TurnOff=round.png\r\n[points]\r\nLogOff=20,30\r\nTurnOff=96,34\r\n");
  testing_support::Pixels back;
  back.width = 180;
  back.height = 110;
  for (int y = 0; y < back.height; ++y)
    for (int x = 0; x < back.width; ++x) back.bgra.push_back(0xFF000000u | (x + 40) << 16 | (y * 2) << 8 | 0x60);
  ASSERT_TRUE(testing_support::SavePng(back, folder + "\\back.png"));
  // Three rows of 48 x 40, each a face with corners of radius 10 whose edge
  // pixels are half covered.
  testing_support::Pixels round;
  round.width = 48;
  round.height = 120;
  for (int y = 0; y < round.height; ++y) {
    for (int x = 0; x < round.width; ++x) {
      const int row = y / 40, ry = y % 40;
      const int cx = x < 10 ? 10 - x : x > 37 ? x - 37 : 0;
      const int cy = ry < 10 ? 10 - ry : ry > 29 ? ry - 29 : 0;
      const int d2 = cx * cx + cy * cy;
      const uint32_t alpha = d2 > 100 ? 0 : d2 > 64 ? 0x80 : 0xFF;
      round.bgra.push_back(alpha << 24 | (row == 0 ? 0xF0C020u : 0x2020F0u));
    }
  }
  ASSERT_TRUE(testing_support::SavePng(round, folder + "\\round.png"));

  struct Case {
    const char* name;      // in the skin box
    const char* skinPath;  // the panel's; null: built-in
  } cases[] = {{"Rounded Corners", "Rounded\\sombrelskin.ini"}, {"<default>", nullptr}};
  testing_support::Pixels previews[2];
  SIZE area{};
  CShutDownPropDlg dialog;
  dialog.SetActions(0x07);
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(d, 1030), &r);
    area = {r.right - r.left, r.bottom - r.top};
    for (size_t i = 0; i < 2; ++i) {
      Choose(d, cases[i].name);
      previews[i] = PixelsOf(dialog.preview());
    }
    Press(d, IDCANCEL);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());

  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].name);
    const testing_support::Pixels panel = PanelOnTheScreen(cases[i].skinPath);
    ASSERT_FALSE(panel.empty());
    const testing_support::Pixels expected = PixelsOf(ScaledAsAPreview(panel, area));
    ASSERT_FALSE(previews[i].empty());
    ASSERT_EQ(previews[i].width, expected.width);
    ASSERT_EQ(previews[i].height, expected.height);
    int differing = 0;
    for (size_t p = 0; p < expected.bgra.size(); ++p)
      differing += (expected.bgra[p] & 0xFFFFFFu) != (previews[i].bgra[p] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0) << "of " << expected.bgra.size() << " pixels";
  }
}

TEST_F(SkinsFolder, BoxesOfWhatTheMachineCannotDoSaySoAndStayCheckable) {
  const std::string note = " (not available on this computer)";
  struct Box {
    int id;
    std::string text;
    DWORD flag;
  };
  std::vector<Box> boxes;
  for (const sombrel::ActionRow* row : RowsWithBoxes()) {
    if (row->flag & sombrel::kActionFlags) boxes.push_back({row->checkBoxId, PluginText(row->checkBoxTextId), row->flag});
  }
  std::vector<int> widths;
  for (const auto& c : kMachines) {
    SCOPED_TRACE(c.machine.name);
    testing_support::PlayMachine(c.machine);
    std::vector<std::string> texts;
    std::vector<int> clipped;  // boxes whose text is wider than the box
    RECT grown{};
    CShutDownPropDlg dialog;
    dialog.SetActions(0x20);
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      ::GetWindowRect(d, &grown);
      for (const auto& box : boxes) {
        HWND w = ::GetDlgItem(d, box.id);
        texts.push_back(testing_support::WindowText(w));
        HDC dc = ::GetDC(w);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(w, WM_GETFONT, 0, 0)));
        // As the box draws it: the access key's '&' takes no room.
        RECT extent{};
        ::DrawTextA(dc, texts.back().c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::ReleaseDC(w, dc);
        RECT r{};
        ::GetWindowRect(w, &r);
        // The box and its gap take about 12 dialog units (18 pixels here).
        if (r.right - r.left < extent.right + 18) clipped.push_back(box.id);
        Press(d, box.id);  // every box, available or not, can be ticked
      }
      if (&c == &kMachines[0]) {
        ::CreateDirectoryA("..\\screens", nullptr);
        ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testing_support::SavePng(testing_support::CaptureWindow(d), "..\\screens\\settings-unavailable.png");
      }
      Press(d, IDOK);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDOK);
    std::vector<std::string> expected;
    for (const auto& box : boxes) {
      const bool lacking = (box.flag == 0x08 && !c.standBy) || (box.flag == 0x10 && !c.hibernate);
      expected.push_back(box.text + (lacking ? note : ""));
    }
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(clipped.empty());
    EXPECT_EQ(dialog.actions(), kEverything);
    widths.push_back(grown.right - grown.left);
  }
  sombrel::SetPowerCalls(nullptr);
  // Only a longer text makes the dialog wider; with everything available it
  // keeps its template's size (the last machine can do all).
  for (size_t i = 0; i + 1 < widths.size(); ++i) EXPECT_GT(widths[i], widths.back()) << kMachines[i].machine.name;
}

// "Get more skins..." in a build without a site of its own: the skins folder
// while there is no page, then the page as a file: URL, which the real
// ShellExecute hands to whatever the prefix opens .html files with.
TEST_F(SkinsFolder, MoreSkinsOpensThePageBesideThePlugInOrElseTheFolder) {
  const std::string page = root_ + "\\index.html";
  ::DeleteFileA(page.c_str());
  char target[CShutDownPropDlg::kSkinsTargetSize];
  ASSERT_TRUE(CShutDownPropDlg::SkinsPageTarget(target));
  // Without the page: the user's own skins folder, where a skin goes without
  // an administrator, made so that it can be opened.
  EXPECT_EQ(std::string(target), UserRoot() + "\\");
  EXPECT_NE(::GetFileAttributesA(target), INVALID_FILE_ATTRIBUTES);

  WriteFile(page, "<!DOCTYPE html><title>Skins</title>");
  ASSERT_TRUE(CShutDownPropDlg::SkinsPageTarget(target));
  std::string url = "file:///" + root_ + "/index.html";
  for (char& c : url) c = c == '\\' ? '/' : c;
  EXPECT_EQ(std::string(target), url);

  // A recorder stands in for the browser: it writes what it was asked to open.
  const std::string opened = testing_support::BesideExe("opened.txt");
  ::DeleteFileA(opened.c_str());
  const char* kExtension = "Software\\Classes\\.html";
  const char* kProgId = "Software\\Classes\\Sombrel.TestPage";
  const std::string command = "C:\\windows\\system32\\cmd.exe /c echo %1> \"" + opened + "\"";
  ASSERT_EQ(::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kExtension, nullptr, REG_SZ, "Sombrel.TestPage", 17), ERROR_SUCCESS);
  ASSERT_EQ(::RegSetKeyValueA(HKEY_LOCAL_MACHINE, (std::string(kProgId) + "\\shell\\open\\command").c_str(), nullptr,
                              REG_SZ, command.c_str(), static_cast<DWORD>(command.size() + 1)),
            ERROR_SUCCESS);
  std::string recorded;
  {
    CShutDownPropDlg dialog;
    dialog.SetActions(kEverything);
    bool pressed = false;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      if (!pressed) {
        Press(d, 1017);
        pressed = true;
        return false;
      }
      recorded = ReadText(opened);
      if (recorded.empty()) return false;
      Press(d, IDCANCEL);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDCANCEL);
    EXPECT_FALSE(driver.timedOut());
  }
  ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, kExtension);
  ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, kProgId);
  ::DeleteFileA(page.c_str());
  ::DeleteFileA(opened.c_str());
  while (!recorded.empty() && (recorded.back() == '\n' || recorded.back() == '\r' || recorded.back() == ' ')) {
    recorded.pop_back();
  }
  EXPECT_EQ(recorded, page);
}

// A skin shown before is shown again as it was, without decoding it again.
TEST_F(SkinsFolder, ASkinChosenAgainIsNotDecodedAgain) {
  // Nor kept from an earlier test's panel or preview.
  sombrel::SkinPictureCache().Clear();
  sombrel::ForgetKeptPreviews();
  CShutDownPropDlg dialog;
  dialog.SetActions(0x07);
  long firstTime = -1, again = -1;
  testing_support::Pixels first, second;
  testing_support::SettledCapture capture;
  int phase = 0;
  // The preview's own area: the rest of the dialog (a caret, the focus)
  // may change between the two looks.
  auto previewArea = [](HWND d) {
    RECT area{};
    ::GetWindowRect(::GetDlgItem(d, 1030), &area);
    return area;
  };
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    switch (phase) {
      case 0: {
        const long before = sombrel::DecodedImageCount();
        Choose(d, "Blue Glass");
        firstTime = sombrel::DecodedImageCount() - before;
        ::UpdateWindow(d);
        phase = 1;
        return false;
      }
      case 1: {
        if (!capture.Take(previewArea(d))) return false;
        first = capture.pixels();
        Choose(d, "<default>");
        const long before = sombrel::DecodedImageCount();
        Choose(d, "Blue Glass");
        again = sombrel::DecodedImageCount() - before;
        ::UpdateWindow(d);
        capture.Restart();
        phase = 2;
        return false;
      }
      default:
        if (!capture.Take(previewArea(d))) return false;
        second = capture.pixels();
        Press(d, IDCANCEL);
        return true;
    }
  });
  EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDCANCEL);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(firstTime, 1);  // its background, its only picture
  EXPECT_EQ(again, 0);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first.bgra, second.bgra);
}

// The dialog opened again shows the skin in use without making its preview
// again (the kept pictures emptied in between, so only a kept preview can
// save the decode), and makes it anew once the skin's file changed.
TEST_F(SkinsFolder, TheDialogOpenedAgainShowsItsKeptPreviewUntilTheSkinChanges) {
  const std::string folder = root_ + "\\Reopened";
  MakeSkin(folder, "Reopened", 100, 50);
  sombrel::ForgetKeptPreviews();
  struct Opening {
    const char* name;
    int editedHeight;  // 0: the skin is left as it is
    long decodes;
    bool tall;
  } openings[] = {
      {"first", 0, 1, false},
      {"again", 0, 0, false},
      {"after its picture changed", 200, 1, true},
  };
  std::vector<uint32_t> firstPreview;
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    if (opening.editedHeight) {
      // Written later than before, should the clock be coarse.
      ASSERT_TRUE(WriteBackgroundLater(folder + "\\back.png", opening.editedHeight));
    }
    sombrel::SkinPictureCache().Clear();
    CShutDownPropDlg dialog;
    dialog.SetActions(kEverything);
    dialog.SetSkinPath("Reopened\\sombrelskin.ini");
    const long before = sombrel::DecodedImageCount();
    long decodes = -1;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      decodes = sombrel::DecodedImageCount() - before;
      Press(d, IDCANCEL);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDCANCEL);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(decodes, opening.decodes);
    const sombrel::CImage& shown = dialog.preview();
    ASSERT_TRUE(shown.IsValid());
    EXPECT_EQ(shown.GetWidth() < shown.GetHeight(), opening.tall);
    testing_support::Canvas canvas(shown.GetWidth(), shown.GetHeight());
    shown.Draw(canvas.dc(), 0, 0);
    const std::vector<uint32_t> pixels = canvas.Snapshot().bgra;
    if (firstPreview.empty()) firstPreview = pixels;
    if (!opening.tall) {
      EXPECT_EQ(pixels, firstPreview);
    }
  }
  RemoveSkin(folder);
  sombrel::ForgetKeptPreviews();
}

// ---------------------------------------------------------------- flows

namespace {

// Takes over the reference a new button starts with and gives it back at the end of the scope. It
// must not be copied, as each copy would release that one reference.
struct ButtonRef {
  sombrel::CShutdownBtn* p = new sombrel::CShutdownBtn();
  ~ButtonRef() { p->Release(); }
  sombrel::CShutdownBtn* operator->() const { return p; }
};

// Ticks Log off away, types a new hot key and ends with the given button.
DialogDriver EditAndEnd(int button) {
  // The button id is captured by value, because the callback runs after this function has
  // returned.
  return DialogDriver([button](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    // A click toggles the box, so this removes Log off only when it was ticked at the start, as it
    // is with the default 0xBF.
    testing_support::ClickButton(d, 1011);
    ::SendDlgItemMessageA(d, 1033, HKM_SETHOTKEY, 0x0253, 0);
    testing_support::ClickButton(d, button);
    return true;
  });
}

}  // namespace

TEST(SettingsFlows, ExecCommandRebindsTheHotKeyThenTellsTheHost) {
  testing_support::HostDouble host;
  host.notifyResult = 0x12345;
  ButtonRef b;
  b->SetHost(&host);
  host.Clear();
  // No SetResourceModule: the flow still finds the hot-key control's class.
  EXPECT_EQ(b->ExecCommand(2), S_OK);
  EXPECT_TRUE(host.calls.empty());
  {
    DialogDriver driver = EditAndEnd(IDOK);
    EXPECT_EQ(b->ExecCommand(1), 0x12345);
  }
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{"GetParentWindow", {}},
                                               {"SetButtonHotKey", {2, 0, 0}},
                                               {"SetButtonHotKey", {2, 0x0253, 0}},
                                               {"NotifyChanged", {}}}));
  EXPECT_EQ(b->actions(), kEverything & ~sombrel::kLogOff);
  EXPECT_EQ(b->hotKey(), 0x0253);

  host.Clear();
  {
    DialogDriver driver = EditAndEnd(IDCANCEL);
    EXPECT_EQ(b->ExecCommand(1), S_OK);
  }
  EXPECT_EQ(host.Names(), std::vector<std::string>{"GetParentWindow"});
  EXPECT_EQ(b->actions(), kEverything & ~sombrel::kLogOff);
  EXPECT_EQ(b->hotKey(), 0x0253);
}

// A combination the host cannot bind (another program holds it) is not
// dropped in silence: the user is told which one, and it stays chosen.
TEST(SettingsFlows, AHotKeyTheHostRefusesIsReportedAndKept) {
  testing_support::HostDouble host;
  host.hotKeyResult = E_FAIL;
  ButtonRef b;
  b->SetHost(&host);
  host.Clear();
  // Settings opened by the host, a hot key typed and OK pressed; then the
  // text of the message that follows, if one comes before the watchdog.
  auto chooseHotKey = [&](WORD hotKey, UINT watchdogMs) {
    std::string told;
    int step = 0;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      if (step++ == 0) {
        ::SendDlgItemMessageA(d, 1033, HKM_SETHOTKEY, hotKey, 0);
        testing_support::ClickButton(d, IDOK);
        return false;
      }
      // The settings have closed; this is the message.
      if (::GetDlgItem(d, 1033)) return false;
      told = testing_support::MessageBoxText(d);
      testing_support::PressKey(d, VK_RETURN);
      return true;
    }, 50, watchdogMs);
    b->ExecCommand(1);
    return std::make_pair(told, driver.timedOut());
  };

  const auto [told, timedOut] = chooseHotKey(0x0253, 15000);
  EXPECT_FALSE(timedOut);
  char keys[100];
  sombrel::CQelHotKeyCtl::FormatValue(0x0253, keys, sizeof(keys));
  EXPECT_NE(told.find(std::string("hot key ") + keys + ";"), std::string::npos) << told;
  EXPECT_EQ(b->hotKey(), 0x0253);
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"GetParentWindow", "SetButtonHotKey", "SetButtonHotKey",
                                                     "GetParentWindow", "NotifyChanged"}));

  // Taken away again (no hot key), nothing is refused and nothing is said.
  EXPECT_EQ(chooseHotKey(0, 1500).first, "");
  EXPECT_EQ(b->hotKey(), 0);
}

TEST(SettingsFlows, ConfigureWritesTheStreamAndLeavesTheBindingAlone) {
  testing_support::HostDouble host;
  ButtonRef b;
  b->SetHost(&host);
  IStream* stream = testing_support::MemoryStream();
  {
    DialogDriver driver = EditAndEnd(IDCANCEL);
    EXPECT_EQ(b->Configure(stream), S_FALSE);
  }
  EXPECT_TRUE(testing_support::StreamBytes(stream).empty());
  EXPECT_EQ(b->actions(), kEverything);
  {
    DialogDriver driver = EditAndEnd(IDOK);
    EXPECT_EQ(b->Configure(stream), S_OK);
  }
  auto bytes = testing_support::StreamBytes(stream);
  ASSERT_EQ(bytes.size(), 534u);
  EXPECT_EQ(bytes[4], 0xBE);            // actions without Log off
  EXPECT_EQ(bytes[532] | (bytes[533] << 8), 0x0253);
  EXPECT_EQ(host.Count("SetButtonHotKey"), 0);
  EXPECT_EQ(host.Count("NotifyChanged"), 0);
  stream->Release();
}

namespace {
int g_powerCalls = 0;
BOOL WINAPI CountExit(UINT, DWORD) { return ++g_powerCalls, TRUE; }
BOOLEAN WINAPI CountSuspend(BOOLEAN, BOOLEAN, BOOLEAN) { return ++g_powerCalls, TRUE; }
BOOL WINAPI CountPowerState(BOOL, BOOL) { return ++g_powerCalls, TRUE; }
BOOL WINAPI CountLock() { return ++g_powerCalls, TRUE; }
BOOL WINAPI CountPost(HWND, UINT, WPARAM, LPARAM) { return ++g_powerCalls, TRUE; }
DWORD WINAPI CountInitiate(LPWSTR, LPWSTR, DWORD, DWORD, DWORD) { return ++g_powerCalls, ERROR_SUCCESS; }
}  // namespace

TEST(SettingsFlows, NoClickIsCarriedOutWhileTheSettingsAreOpen) {
  // A click that got through would end the session: count instead.
  sombrel::PowerCalls counter{};
  counter.exitWindowsEx = &CountExit;
  counter.setSuspendState = &CountSuspend;
  counter.setSystemPowerState = &CountPowerState;
  counter.lockWorkStation = &CountLock;
  counter.postMessage = &CountPost;
  counter.initiateShutdown = &CountInitiate;
  sombrel::SetPowerCalls(&counter);
  g_powerCalls = 0;
  testing_support::HostDouble host;
  ButtonRef b;
  b->SetHost(&host);
  // One action without confirmation: a click would carry it out at once.
  std::vector<unsigned char> s;
  testing_support::PutU32(s, 4);
  testing_support::PutU32(s, 0x02);
  testing_support::PutU32(s, 0x02);
  IStream* stream = testing_support::MemoryStream(s);
  b->LoadSettings(stream);
  stream->Release();
  host.Clear();
  HRESULT clickDuringSettings = E_FAIL;
  bool wasBusy = false;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    // The bound hot key typed into the hot-key box reaches the bar as a click.
    wasBusy = b->busy();
    clickDuringSettings = b->OnClick(0, 0);
    testing_support::Perform(d, testing_support::Gesture::kClickCancel);
    return true;
  });
  EXPECT_EQ(b->ExecCommand(1), S_OK);
  EXPECT_TRUE(wasBusy);
  EXPECT_EQ(clickDuringSettings, S_OK);
  EXPECT_FALSE(b->busy());
  // Nothing was carried out and no choice was saved.
  EXPECT_EQ(g_powerCalls, 0);
  EXPECT_EQ(host.Names(), std::vector<std::string>{"GetParentWindow"});
  sombrel::SetPowerCalls(nullptr);
}

// ---------------------------------------------------------------- languages

TEST(SettingsLanguage, ALanguageModuleGivesTheDialogItsListEntryHotKeyWordAndAboutBox) {
  struct Case {
    const char* module;
    const char* logOff;
    const char* ask;
    const char* cancel;
    const char* builtIn;
    const char* noKey;
    const char* aboutCaption;
    const char* close;
  } cases[] = {
      {"..\\sombrel_de.dll", "&Abmelden", "Immer um Bes&t\xE4tigung bitten", "Abbrechen", "<Standard>", "Keine",
       "\xDC" "ber Sombrel", "&Schlie\xDF" "en"},
      {"..\\sombrel_fr.dll", "&Fermer la session", "&Toujours demander confirmation", "Annuler",
       "<par d\xE9" "faut>", "Aucun", "\xC0 propos de Sombrel", "&Fermer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    sombrel::UniqueModule module(::LoadLibraryA(c.module));
    ASSERT_TRUE(module);
    // The button registers the hot-key control's class for the module it is
    // handed; the dialog is made with that instance.
    sombrel::CQelHotKeyCtl::RegisterClassFor(module.get());
    CShutDownPropDlg dialog;
    dialog.SetActions(kEverything);
    dialog.SetHotKey(0);
    dialog.SetSkinPath("");
    std::string logOff, ask, cancel, builtIn, noKey, aboutCaption, close;
    HWND settings = nullptr;
    DialogDriver driver([&](int) {
      if (!settings) {
        settings = FindThreadDialog();
        if (!settings) return false;
        logOff = testing_support::ControlText(settings, 1011);
        ask = testing_support::ControlText(settings, 1005);
        cancel = testing_support::ControlText(settings, IDCANCEL);
        HWND combo = ::GetDlgItem(settings, 1029);
        const LRESULT n = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
          if (::SendMessageA(combo, CB_GETITEMDATA, i, 0) != -1) continue;
          char text[256] = "";
          ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
          builtIn = text;
        }
        auto* hotKey = static_cast<sombrel::CQelHotKeyCtl*>(::GetPropA(::GetDlgItem(settings, 1033), SOMBREL_HOT_KEY_PROPERTY));
        if (hotKey) noKey = hotKey->text();
        ::PostMessageA(settings, WM_COMMAND, 3, 0);  // About
        return false;
      }
      // The about box: the other dialog of this thread, owned by the settings.
      HWND about = nullptr;
      for (HWND w = ::GetTopWindow(nullptr); w && !about; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w != settings && ::GetWindow(w, GW_OWNER) == settings && ::IsWindowVisible(w)) about = w;
      }
      if (!about) return false;
      aboutCaption = testing_support::WindowText(about);
      close = testing_support::ControlText(about, IDOK);
      ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
      ::PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr, module.get()), IDCANCEL);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(logOff, c.logOff);
    EXPECT_EQ(ask, c.ask);
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(builtIn, c.builtIn);
    EXPECT_EQ(noKey, c.noKey);
    EXPECT_EQ(aboutCaption, c.aboutCaption);
    EXPECT_EQ(close, c.close);
  }
}

// A user without administrator rights keeps skins in %APPDATA%\Sombrel\skins:
// they are listed and stored by the same relative path, and the panel and
// the preview load them; a folder beside the plug-in wins over one of the
// user's with the same name.
TEST_F(SkinsFolder, SkinsOfTheUserAreListedStoredAndLoaded) {
  const std::string mine = UserRoot() + "\\Mine";
  const std::string shadowed = UserRoot() + "\\Blue";
  MakeSkin(mine, "My Own", 120, 60);
  MakeSkin(shadowed, "Blue Copy", 30, 30);
  struct Case {
    const char* name;
    const char* skinIn;
    const char* shownAtStart;
    const char* choose;
    const char* skinOut;
  } cases[] = {
      {"choose the user's skin", "", "<default>", "My Own", "Mine\\sombrelskin.ini"},
      {"a stored user's skin is selected", "MINE\\sombrelskin.ini", "My Own", nullptr, "Mine\\sombrelskin.ini"},
      {"the plug-in's folder of that name wins", "Blue\\sombrelskin.ini", "Blue Glass", nullptr,
       "Blue\\sombrelskin.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutDownPropDlg dialog;
    dialog.SetSkinPath(c.skinIn);
    dialog.SetActions(kEverything);
    std::vector<std::string> items;
    std::string shown;
    SIZE preview{};
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      items = Items(d);
      shown = Selected(d);
      if (c.choose) Choose(d, c.choose);
      preview = {dialog.preview().GetWidth(), dialog.preview().GetHeight()};
      Press(d, IDOK);
      return true;
    });
    ASSERT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDOK);
    EXPECT_EQ(items, (std::vector<std::string>{"<default>", "Blue Glass", "My Own"}));
    EXPECT_EQ(shown, c.shownAtStart);
    EXPECT_STREQ(dialog.skinPath(), c.skinOut);
    // The preview is of the chosen skin: 2:1 for either of them.
    EXPECT_NEAR(preview.cx, 2 * preview.cy, 1);
  }
  sombrel::CSkin skin;
  skin.Load("Mine\\sombrelskin.ini");
  EXPECT_FALSE(skin.isBuiltIn());
  EXPECT_EQ(skin.background().GetWidth(), 120);
  skin.Load("Blue\\sombrelskin.ini");
  EXPECT_EQ(skin.background().GetWidth(), 100) << "the plug-in's Blue, not the user's";
  RemoveSkin(mine);
  RemoveSkin(shadowed);
}

// A skin kept from earlier in the run is made again once its files change:
// the author who edits a picture with the settings open sees the edit.
TEST_F(SkinsFolder, AKeptPreviewIsMadeAgainWhenItsSkinChanges) {
  const std::string fresh = root_ + "\\Fresh";
  MakeSkin(fresh, "Fresh", 100, 50);
  CShutDownPropDlg dialog;
  dialog.SetActions(kEverything);
  SIZE before{}, unchanged{}, after{};
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    auto size = [&] { return SIZE{dialog.preview().GetWidth(), dialog.preview().GetHeight()}; };
    Choose(d, "Fresh");
    before = size();
    Choose(d, "<default>");
    Choose(d, "Fresh");
    unchanged = size();
    Choose(d, "<default>");
    // Now tall, and written later than before (a coarse clock may not tick).
    EXPECT_TRUE(WriteBackgroundLater(fresh + "\\back.png", 100));
    Choose(d, "Fresh");
    after = size();
    Press(d, IDCANCEL);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDCANCEL);
  EXPECT_GT(before.cx, before.cy);
  EXPECT_EQ(unchanged.cx, before.cx);
  EXPECT_EQ(unchanged.cy, before.cy);
  EXPECT_LT(after.cx, after.cy) << "the new, tall picture";
  RemoveSkin(fresh);
}

// A plug-in installed under a folder whose path has "\skins\" in it: the
// stored path is what follows its own skins folder, not the first "\skins\".
TEST_F(SkinsFolder, APlugInUnderAFolderNamedSkinsStoresTheSkinsOwnPath) {
  const std::string plugIn = testing_support::BesideExe("nest\\skins\\plug");
  ASSERT_EQ(::SHCreateDirectoryExA(nullptr, plugIn.c_str(), nullptr) == ERROR_SUCCESS ||
                ::GetFileAttributesA(plugIn.c_str()) != INVALID_FILE_ATTRIBUTES,
            true);
  const std::string copy = plugIn + "\\sombrel_de.dll";
  ASSERT_TRUE(::CopyFileA(testing_support::BesideExe("..\\sombrel_de.dll").c_str(), copy.c_str(), FALSE));
  MakeSkin(plugIn + "\\skins\\Blue", "Nested Blue", 80, 40);
  HMODULE module = ::LoadLibraryA(copy.c_str());
  ASSERT_NE(module, nullptr);
  const HMODULE self = sombrel::PluginModule();
  sombrel::SetPluginModule(module);

  char folder[MAX_PATH];
  ASSERT_TRUE(sombrel::SkinsFolder(folder));
  EXPECT_STREQ(sombrel::RelativeSkinPath((std::string(folder) + "Blue\\sombrelskin.ini").c_str()),
               "Blue\\sombrelskin.ini");
  // Outside both skins folders there is nothing to store.
  EXPECT_STREQ(sombrel::RelativeSkinPath("C:\\elsewhere\\skins\\Blue\\sombrelskin.ini"), "");
  char full[MAX_PATH];
  ASSERT_TRUE(sombrel::ResolveSkinPath("Blue\\sombrelskin.ini", full));
  EXPECT_STREQ(full, (std::string(folder) + "Blue\\sombrelskin.ini").c_str());

  CShutDownPropDlg dialog;
  dialog.SetActions(kEverything);
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    Choose(d, "Nested Blue");
    Press(d, IDOK);
    return true;
  });
  // The template from this executable; the plug-in's path from the copy.
  EXPECT_EQ(dialog.DoModal(nullptr, self), IDOK);
  sombrel::SetPluginModule(self);
  EXPECT_STREQ(dialog.skinPath(), "Blue\\sombrelskin.ini");
  ::FreeLibrary(module);
  RemoveSkin(plugIn + "\\skins\\Blue");
}

// The access keys' marks are for the eye: a reader says the controls of
// the settings and the question by their words alone.
TEST_F(SkinsFolder, ReadersSayTheControlsWithoutTheAccessKeyMarks) {
  testing_support::ApartmentForTest apartment;
  struct Control {
    int id;
    const char* name;
  };
  auto read = [](sombrel::COstrelDialog& dialog, const std::vector<Control>& controls) {
    std::vector<std::string> names;
    std::vector<std::unique_ptr<testing_support::AccessibleProbe>> probes;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      if (probes.empty()) {
        for (const Control& c : controls) {
          probes.push_back(std::make_unique<testing_support::AccessibleProbe>(::GetDlgItem(d, c.id), false));
        }
        return false;
      }
      for (const auto& probe : probes) {
        if (!probe->done()) return false;
      }
      for (const auto& probe : probes) names.push_back(probe->facts().name);
      ::PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
      return true;
    });
    dialog.DoModal(nullptr, sombrel::PluginModule());
    EXPECT_FALSE(driver.timedOut());
    std::vector<std::string> expected;
    for (const Control& c : controls) expected.push_back(c.name);
    EXPECT_EQ(names, expected);
  };
  CShutDownPropDlg settings;
  settings.SetActions(kEverything);
  read(settings, {{1011, "Log off"}, {1008, "Restart"}, {1005, "Always to ask confirmation"}, {1017,
                   "Get more skins..."}, {3, "About"}, {1033, "Hot key"}});
  sombrel::CAskShutdownDlg question;
  question.SetActions(sombrel::kTurnOff | sombrel::kAskConfirmation);
  read(question, {{IDOK, "Yes"}, {IDCANCEL, "No"}});
}

// The preview shows the skin as the panel will: in the pictures of the
// language of the dialog's texts where the skin has them.
TEST_F(SkinsFolder, ThePreviewShowsTheSkinInTheLanguageOfTheTexts) {
  struct Case {
    const char* module;  // null: the plug-in's own texts
    COLORREF centre;
  } cases[] = {
      {nullptr, RGB(0x20, 0x40, 0xA0)},
      {"..\\sombrel_de.dll", RGB(0x20, 0xA0, 0x40)},
      {"..\\sombrel_fr.dll", RGB(0x20, 0x40, 0xA0)},  // no French pictures: the plain ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "plug-in");
    sombrel::UniqueModule module(c.module ? ::LoadLibraryA(c.module) : nullptr);
    if (c.module) {
      ASSERT_TRUE(module);
    }
    HMODULE texts = c.module ? module.get() : sombrel::PluginModule();
    sombrel::CQelHotKeyCtl::RegisterClassFor(texts);
    CShutDownPropDlg dialog;
    dialog.SetActions(kEverything);
    dialog.SetSkinPath("Blue\\sombrelskin.ini");
    COLORREF shown = CLR_INVALID;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      ::UpdateWindow(d);
      RECT window{}, preview{};
      ::GetWindowRect(d, &window);
      ::GetWindowRect(::GetDlgItem(d, 1030), &preview);
      const testing_support::Pixels pixels = testing_support::CaptureWindow(d);
      shown = pixels.At((preview.left + preview.right) / 2 - window.left, (preview.top + preview.bottom) / 2 - window.top);
      Press(d, IDCANCEL);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr, texts), IDCANCEL);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(testing_support::Near(shown, c.centre, 4)) << std::hex << shown;
  }
}

// However the user cancels, the button keeps all three of its values: the
// skin path as much as the actions and the hot key.
TEST_F(SkinsFolder, EveryWayOfCancellingKeepsTheButtonsSkinActionsAndHotKey) {
  using testing_support::Gesture;
  const struct {
    const char* name;
    Gesture gesture;
  } cases[] = {{"Cancel", Gesture::kClickCancel}, {"Escape", Gesture::kEscape}, {"close box", Gesture::kCloseBox}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::HostDouble host;
    ButtonRef b;
    std::vector<unsigned char> s;
    testing_support::PutU32(s, 4);
    testing_support::PutU32(s, kEverything);
    testing_support::PutU32(s, 0x02);
    testing_support::PutText(s, "", 260);
    testing_support::PutText(s, "Blue\\sombrelskin.ini", 260);
    testing_support::PutU16(s, 0x0641);
    IStream* stream = testing_support::MemoryStream(s);
    b->LoadSettings(stream);
    stream->Release();
    b->SetHost(&host);
    host.Clear();
    std::string shownAtStart, shownBeforeCancel;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      shownAtStart = Selected(d);
      Choose(d, "<default>");
      Press(d, 1011);
      ::SendDlgItemMessageA(d, 1033, HKM_SETHOTKEY, 0x0242, 0);
      shownBeforeCancel = Selected(d);
      // The focus back on the skin list, where Escape cancels.
      ::SetFocus(::GetDlgItem(d, 1029));
      testing_support::Perform(d, c.gesture);
      return true;
    });
    EXPECT_EQ(b->ExecCommand(1), S_OK);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(shownAtStart, "Blue Glass");
    EXPECT_EQ(shownBeforeCancel, "<default>");
    EXPECT_STREQ(b->skinPath(), "Blue\\sombrelskin.ini");
    EXPECT_EQ(b->actions(), kEverything);
    EXPECT_EQ(b->hotKey(), 0x0641);
    EXPECT_EQ(host.Names(), std::vector<std::string>{"GetParentWindow"}) << "no rebinding, nothing saved";
    b->SetHost(nullptr);
  }
}

// ---------------------------------------------------------------- the administrator's policy

namespace {

struct PolicyBox {
  int id;
  DWORD flag;
  std::string text;
};
// Every box, from the action table, with its text (its access key marked).
std::vector<PolicyBox> PolicyBoxes() {
  std::vector<PolicyBox> boxes;
  for (const sombrel::ActionRow* row : RowsWithBoxes()) {
    // (the question's box is the template's own)
    boxes.push_back({row->checkBoxId, row->flag,
                     row->checkBoxTextId ? PluginText(row->checkBoxTextId) : "Always to ask &confirmation"});
  }
  return boxes;
}

}  // namespace

TEST_F(SkinsFolder, WhatThePolicyDecidesIsShownDisabledAndOkHandsBackTheUsersOwn) {
  const std::vector<PolicyBox> kPolicyBoxes = PolicyBoxes();
  const char* turnedOff = " (turned off by your administrator)";
  struct Case {
    const char* name;
    sombrel::ActionPolicy policy;
    DWORD actionsIn;
    DWORD actionsOut;  // after a click on every box, then OK
    WORD hotKeyOut;    // after typing Ctrl+B where the box takes it
  } cases[] = {
      {"no policy", {}, kEverything, 0x00, 0x0242},
      {"two actions allowed", {0x03, false, false, 0}, kEverything, kEverything & ~0x23u, 0x0242},
      {"two allowed, the others unticked", {0x03, false, false, 0}, 0x03, 0x20, 0x0242},
      {"always confirm, the user's option off", {sombrel::kActionFlags, true, false, 0}, 0x1F,
       sombrel::kActionFlags & ~0x1Fu, 0x0242},
      {"always confirm, the user's option on", {sombrel::kActionFlags, true, false, 0}, 0x3F,
       (sombrel::kActionFlags & ~0x1Fu) | 0x20, 0x0242},
      {"a fixed hot key", {sombrel::kActionFlags, false, true, 0x064C}, kEverything, 0x00, 0x0641},
      {"a fixed lack of a hot key", {sombrel::kActionFlags, false, true, 0}, kEverything, 0x00, 0x0641},
      {"everything decided", {0x80, true, true, 0x064C}, 0x3F, 0xBF, 0x0641},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutDownPropDlg dialog;
    dialog.SetActions(c.actionsIn);
    dialog.SetHotKey(0x0641);
    dialog.SetPolicy(c.policy);
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    std::vector<int> checked;
    bool hotKeyEnabled = true;
    WORD shownHotKey = 0;
    std::string note;
    RECT noteRect{}, okRect{}, client{};
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      for (const auto& box : kPolicyBoxes) {
        HWND w = ::GetDlgItem(d, box.id);
        texts.push_back(testing_support::WindowText(w));
        enabled.push_back(::IsWindowEnabled(w) != FALSE);
        checked.push_back(static_cast<int>(::SendMessageA(w, BM_GETCHECK, 0, 0)));
      }
      HWND hotKey = ::GetDlgItem(d, 1033);
      hotKeyEnabled = ::IsWindowEnabled(hotKey) != FALSE;
      shownHotKey = static_cast<WORD>(::SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0));
      if (HWND n = ::GetDlgItem(d, IDC_POLICY_NOTE)) {
        note = testing_support::WindowText(n);
        ::GetWindowRect(n, &noteRect);
      }
      ::GetWindowRect(::GetDlgItem(d, IDOK), &okRect);
      ::GetClientRect(d, &client);
      ::MapWindowPoints(d, nullptr, reinterpret_cast<POINT*>(&client), 2);
      if (&c == &cases[7]) {
        ::CreateDirectoryA("..\\screens", nullptr);
        ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testing_support::SavePng(testing_support::CaptureWindow(d), "..\\screens\\settings-policy.png");
      }
      // As a user would: every box clicked, Ctrl+B typed into the hot-key
      // box where it takes keys.
      for (const auto& box : kPolicyBoxes) Press(d, box.id);
      if (hotKeyEnabled) ::SendMessageA(hotKey, HKM_SETHOTKEY, 0x0242, 0);
      Press(d, IDOK);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), IDOK);
    std::vector<std::string> expectedTexts;
    std::vector<bool> expectedEnabled;
    std::vector<int> expectedChecked;
    for (const auto& box : kPolicyBoxes) {
      const bool confirmBox = box.flag == 0x20;
      const bool turnedOffHere = !confirmBox && !(c.policy.allowed & box.flag);
      expectedTexts.push_back(box.text + (turnedOffHere ? turnedOff : ""));
      expectedEnabled.push_back(!turnedOffHere && !(confirmBox && c.policy.alwaysConfirm));
      // What is in force: a turned-off action unticked, the forced question ticked.
      const bool shownChecked =
          ((c.actionsIn & box.flag) && !turnedOffHere) || (confirmBox && c.policy.alwaysConfirm);
      expectedChecked.push_back(shownChecked ? BST_CHECKED : BST_UNCHECKED);
    }
    EXPECT_EQ(texts, expectedTexts);
    EXPECT_EQ(enabled, expectedEnabled);
    EXPECT_EQ(checked, expectedChecked);
    EXPECT_EQ(hotKeyEnabled, !c.policy.fixesHotKey);
    EXPECT_EQ(shownHotKey, c.policy.fixesHotKey ? c.policy.hotKey : 0x0641);
    EXPECT_EQ(dialog.actions(), c.actionsOut);
    EXPECT_EQ(dialog.hotKey(), c.hotKeyOut);
    if (c.policy.ManagesAnything()) {
      EXPECT_EQ(note, "Some settings are managed by your administrator.");
      // Under the buttons, inside the dialog that grew for it.
      EXPECT_GE(noteRect.top, okRect.bottom);
      EXPECT_LE(noteRect.bottom, client.bottom);
      EXPECT_GT(noteRect.bottom - noteRect.top, 0);
    } else {
      EXPECT_EQ(note, "");
    }
  }
}

TEST(SettingsLanguage, ThePolicyNotesComeInTheDialogsLanguage) {
  struct Case {
    const char* module;
    const char* restart;
    const char* note;
  } cases[] = {
      {nullptr, "&Restart (turned off by your administrator)", "Some settings are managed by your administrator."},
      {"sombrel_de.dll", "&Neu starten (vom Administrator deaktiviert)",
       "Einige Einstellungen werden von Ihrem Administrator verwaltet."},
      {"sombrel_fr.dll", "Re&d\xE9marrer (d\xE9sactiv\xE9 par votre administrateur)",
       "Certains param\xE8tres sont g\xE9r\xE9s par votre administrateur."},
  };
  ASSERT_TRUE(sombrel::CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "built in");
    sombrel::UniqueModule module(c.module ? ::LoadLibraryA(c.module) : nullptr);
    if (c.module) {
      ASSERT_TRUE(module);
      ASSERT_TRUE(sombrel::CQelHotKeyCtl::RegisterClassFor(module.get()));
    }
    CShutDownPropDlg dialog;
    dialog.SetActions(kEverything);
    dialog.SetPolicy({0x02, false, false, 0});
    std::string restart, note;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      restart = testing_support::ControlText(d, 1008);
      note = testing_support::ControlText(d, IDC_POLICY_NOTE);
      if (c.module) {
        // For people to look at: the longer texts of the languages.
        ::CreateDirectoryA("..\\screens", nullptr);
        ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testing_support::SavePng(testing_support::CaptureWindow(d),
                                 std::string("..\\screens\\settings-policy-") + std::string(c.module + 8, 2) + ".png");
      }
      testing_support::ClickButton(d, IDCANCEL);
      return true;
    });
    dialog.DoModal(nullptr, c.module ? module.get() : sombrel::PluginModule());
    EXPECT_EQ(restart, c.restart);
    EXPECT_EQ(note, c.note);
  }
}

TEST(SettingsFlows, UnderAPolicyTheButtonKeepsTheUsersChoicesAndBindsThePolicysHotKey) {
  testing_support::PolicyScope policy;
  ASSERT_TRUE(policy.SetDword(HKEY_LOCAL_MACHINE, "AllowedActions", 0x9E));  // no Log off
  ASSERT_TRUE(policy.SetDword(HKEY_CURRENT_USER, "HotKey", 0x064C));
  testing_support::HostDouble host;
  host.notifyResult = S_OK;
  ButtonRef b;
  b->SetHost(&host);
  host.Clear();
  bool logOffEnabled = true;
  {
    // The user clicks Log off and sets a hot key; neither box takes it.
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      logOffEnabled = ::IsWindowEnabled(::GetDlgItem(d, 1011)) != FALSE;
      testing_support::ClickButton(d, 1011);
      ::SendDlgItemMessageA(d, 1033, HKM_SETHOTKEY, 0x0253, 0);
      testing_support::ClickButton(d, IDOK);
      return true;
    });
    EXPECT_EQ(b->ExecCommand(1), S_OK);
  }
  EXPECT_FALSE(logOffEnabled);
  EXPECT_EQ(b->actions(), kEverything) << "the user's Log off stays for when the policy goes";
  EXPECT_EQ(b->hotKey(), 0) << "the user's own hot key (none)";
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{"GetParentWindow", {}},
                                               {"SetButtonHotKey", {2, 0, 0}},
                                               {"SetButtonHotKey", {2, 0x064C, 0}},
                                               {"NotifyChanged", {}}}));
}
