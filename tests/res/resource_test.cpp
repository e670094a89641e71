// The resources of the built sombrel.dll, loaded as a data file: texts,
// pictures, the icon group and the dialog templates.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "support/dialog_layout.h"
#include "support/process.h"

using testing_support::ClassOf;
using testing_support::DialogLayout;
using testing_support::DialogTemplate;
using testing_support::DrawnPicture;
using testing_support::LayoutFaults;
using testing_support::ParseDialogTemplate;
using testing_support::RuntimeText;
using testing_support::WindowText;

namespace {

// Reads the resources of sombrel.dll as data and compares them with the ids, texts, styles and
// sizes written out in the tests. The fixture loads the DLL once for the suite, and its Bytes
// feeds the checks of pictures, icons and dialogs. Dialogs are tested in two steps that lean on
// each other. First the real dialog manager creates each template, which confirms the controls and
// also DialogLayout's arithmetic at the screen's DPI. Then LayoutFaults examines the plug-in and
// the language modules beside it at two DPIs, without creating a window.
class Resources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dll_ = ::LoadLibraryExA("sombrel.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(dll_, nullptr);
  }
  static void TearDownTestSuite() { ::FreeLibrary(dll_); }
  static std::vector<unsigned char> Bytes(LPCSTR name, LPCSTR type) {
    HRSRC r = ::FindResourceA(dll_, name, type);
    // An empty vector stands for a missing resource, so callers check the size before they index
    // into the result.
    if (!r) return {};
    HGLOBAL g = ::LoadResource(dll_, r);
    auto* p = static_cast<const unsigned char*>(::LockResource(g));
    if (!p) return {};
    return std::vector<unsigned char>(p, p + ::SizeofResource(dll_, r));
  }
  static HMODULE dll_;
};
HMODULE Resources::dll_ = nullptr;

// Width and height from a PNG's header.
SIZE PngSize(const std::vector<unsigned char>& png) {
  // Reads four bytes, highest first, with no check of its own. It is called only in the branch
  // below that has made sure of 24 bytes. The signature is not looked at here; the picture test
  // does that.
  auto be32 = [&](size_t at) {
    return static_cast<LONG>((png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]);
  };
  return png.size() >= 24 ? SIZE{be32(16), be32(20)} : SIZE{0, 0};
}

}  // namespace

TEST_F(Resources, StringsHaveTheirExactTexts) {
  struct Row {
    UINT id;
    const char* text;
  } rows[] = {
      {32795, "Turn Off"},
      {32796, "Restart"},
      {32797, "Stand by"},
      {32798, "Hibernate"},
      {32799, "Log off"},
      {111, "Switch User"},
      {1, "<b>Sombrel (T)</b><br><hr=100%><br>Ends your session and shuts down Windows so that you can safely turn "
          "off power."},
      {107, "<b>Restart computer (R)</b><br><hr=100%><br>Ends your session, shuts down Windows, and starts Windows "
            "again."},
      {108, "<b>Log off (L)</b><br><hr=100%><br>Ends your session, leaving the computer running on full power."},
      {109, "<b>Stand by (S)</b><br><hr=100%><br>Maintains your session, keeping the computer running on low power "
            "with data still in memory."},
      {110, "<b>Hibernate (H)</b><br><hr=100%><br>Saves your session to disk so that you can safely turn off power. "
            "Your session is restored the next time you start Windows."},
      {112, "<b>Switch User (W)</b><br><hr=100%><br>Lets another user log on while your programs and files remain "
            "open.<br>(You can also switch users by pressing the Windows logo key + L)"},
      {113, "Close this window"},
      {102, "Are you sure you want to log off?"},
      {103, "Are you sure you want to restart?"},
      {104, "Are you sure you want to shut down?"},
      {105, "Are you sure you want to stand by?"},
      {106, "Are you sure you want to hibernate?"},
      {114, "Are you sure you want to lock workstation?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    // Cleared anew for every row, so a string that fails to load compares as empty and cannot pass
    // on the text of the row before.
    char text[600] = "";
    ::LoadStringA(dll_, row.id, text, sizeof(text));
    EXPECT_STREQ(text, row.text);
  }
}

TEST_F(Resources, PicturesArePngsOfTheirSize) {
  struct Row {
    int id, width, height;
  } rows[] = {{1030, 192, 96}, {1031, 313, 198}, {1032, 187, 38}, {1033, 48, 40},
              {1035, 73, 63},  {1037, 48, 48},   {1038, 48, 48}};
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    auto png = Bytes(MAKEINTRESOURCEA(row.id), "PNG");
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13 and
    // checksum 4. Having them makes every fixed offset below valid, up to byte 25.
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(PngSize(png).cx, row.width);
    EXPECT_EQ(PngSize(png).cy, row.height);
    // The header's data starts at 16 with width and height, 4 bytes each; bit depth follows at 24
    // and colour type at 25.
    EXPECT_EQ(png[25], 6) << "colour type RGBA: every picture carries alpha";
  }
}

TEST_F(Resources, ButtonIconGroupHasTwelveImages) {
  auto group = Bytes(MAKEINTRESOURCEA(1009), RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  // The group starts with three 16-bit words, low byte first; the count is the third.
  const int count = group[4] | (group[5] << 8);
  ASSERT_EQ(count, 12);
  // A header of 6 bytes and 14 for each image make 6 + 14 * 12 = 174. The exact size keeps the
  // loop's offsets inside the data.
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<std::pair<int, int>> found;  // (size, bits)
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = &group[6 + 14 * i];
    // Byte 0 of an entry is the width and bytes 6 and 7 are the bits per pixel; the id of the
    // image's own resource follows at 12. The height in byte 1 is not examined.
    found.push_back({e[0], e[6] | (e[7] << 8)});
    // Each listed image exists as an icon resource.
    int id = e[12] | (e[13] << 8);
    EXPECT_FALSE(Bytes(MAKEINTRESOURCEA(id), RT_ICON).empty()) << id;
  }
  // Four sizes at three depths are twelve pairs. As the group has exactly twelve entries, finding
  // every pair also rules out duplicates.
  for (int size : {48, 32, 24, 16}) {
    for (int bits : {4, 8, 32}) {
      EXPECT_NE(std::find(found.begin(), found.end(), std::make_pair(size, bits)), found.end())
          << size << " px at " << bits << " bits";
    }
  }
}

namespace {

// What the code relies on in a template: ids, classes and styles (and the
// English texts). Where the controls go is the layout's business, below.
struct ControlRow {
  int id;
  const char* cls;
  // An empty string is checked, unlike nullptr: it demands a control without text.
  const char* text;  // nullptr: not checked
  DWORD style;       // compared under kStyleMask
};

// The low word holds the styles that each class defines for itself, such as BS_, SS_ and CBS_. Of
// the general styles in the high word only the three named here count, so WS_VSCROLL in a row's
// style is not compared.
constexpr DWORD kStyleMask = WS_VISIBLE | WS_TABSTOP | WS_GROUP | 0xFFFF;

struct DialogRow {
  int id;
  const char* caption;
  DWORD style;
  // In the order of the template, which is compared position by position.
  std::vector<ControlRow> controls;
};

// Stands in for the plug-in's dialog procedures, so a template is tested without their code. TRUE
// for WM_INITDIALOG leaves the first focus to the dialog manager; FALSE for the rest leaves the
// messages to its default handling.
INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

LRESULT CALLBACK StandInProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcA(w, m, wp, lp); }

// The settings template holds the hot-key control; a plain stand-in class
// of that name lets the template create here.
void RegisterHotKeyStandIn() {
  // Registered under the test program's instance, the same one that is passed when the dialogs are
  // created, since a class is looked up by name and instance.
  WNDCLASSA wc{};
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "QELHOTKEY_CLASS";
  ::RegisterClassA(&wc);
}

// Gives the child's place in the dialog's client coordinates, the form in which ControlRect is
// compared. The count of 2 maps both corners of the rectangle as points.
RECT ChildRect(HWND dialog, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

TEST_F(Resources, DialogTemplatesCreateWithTheControlsTheCodeUses) {
  // Has to come before the first dialog: a template that names an unregistered window class is not
  // created.
  RegisterHotKeyStandIn();
  const DWORD V = WS_VISIBLE, T = WS_TABSTOP, G = WS_GROUP;
  const DialogRow dialogs[] = {
      {1006,
       "Sombrel",
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
       {
           {-1, "Static", "Skin:", V | G | SS_CENTERIMAGE},
           {1029, "ComboBox", nullptr, V | T | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
           {1017, "Button", "Get more skins...", V | T | BS_PUSHBUTTON},
           {-1, "Button", "Show in the select box", V | BS_GROUPBOX},
           {1011, "Button", "Log off", V | T | BS_AUTOCHECKBOX},
           {1007, "Button", "Turn off", V | T | BS_AUTOCHECKBOX},
           {1008, "Button", "Restart", V | T | BS_AUTOCHECKBOX},
           {1009, "Button", "Stand by", V | T | BS_AUTOCHECKBOX},
           {1010, "Button", "Hibernate", V | T | BS_AUTOCHECKBOX},
           {1012, "Button", "Switch User", V | T | BS_AUTOCHECKBOX},
           {1005, "Button", "Always to ask confirmation", V | T | BS_AUTOCHECKBOX},
           {-1, "Static", "Hot key:", V | G | SS_CENTERIMAGE},
           {1033, "QELHOTKEY_CLASS", "", V | T},
           {3, "Button", "About", V | T | BS_PUSHBUTTON},
           {1, "Button", "OK", V | T | BS_DEFPUSHBUTTON},
           {2, "Button", "Cancel", V | T | BS_PUSHBUTTON},
           {1030, "Static", "", SS_BLACKFRAME},
       }},
      {1007,
       "Exit Windows",
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT,
       {
           {1, "Button", "Yes", V | T | BS_DEFPUSHBUTTON},
           {2, "Button", "No", V | T | BS_PUSHBUTTON},
           {1034, "Static", "", SS_BLACKRECT},
           {1008, "Static", "Static", V | G | SS_LEFT},
       }},
      {1010, "", WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SYSMODAL | DS_SETFONT | DS_SETFOREGROUND | DS_CENTER, {}},
      {1036,
       "About",
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
       {
           {1, "Button", "Close", V | T | BS_DEFPUSHBUTTON},
           {1031, "Static", "", SS_BLACKFRAME},
           {-1, "Static", "Sombrel", V | G | SS_LEFT},
           {1032, "Static", "", V | G | SS_LEFT},
           {-1, "Static", nullptr, V | G | SS_LEFT},
           {-1, "Static", nullptr, V | G | SS_LEFT},
       }},
  };

  const int dpi = ScreenDpi();
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.id);
    auto tmpl = Bytes(MAKEINTRESOURCEA(d.id), RT_DIALOG);
    ASSERT_FALSE(tmpl.empty());
    // An extended template starts with a version word and then 0xFFFF. In the older form the same
    // two bytes are the high half of the style.
    const bool extended = tmpl.size() > 4 && tmpl[2] == 0xFF && tmpl[3] == 0xFF;
    DWORD style = 0;
    // The older form begins with the style. The extended one puts version and signature (4 bytes),
    // help id (4) and extended style (4) before it, hence 12 here and 8 for the extended style
    // below.
    std::memcpy(&style, &tmpl[extended ? 12 : 0], 4);
    EXPECT_EQ(style, d.style | DS_SETFONT);
    EXPECT_EQ(extended, d.id == 1010) << "only the panel is a DIALOGEX";
    if (extended) {
      DWORD exStyle = 0;
      std::memcpy(&exStyle, &tmpl[8], 4);
      EXPECT_EQ(exStyle, static_cast<DWORD>(WS_EX_CONTROLPARENT));
    }

    HWND dialog = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr),
                                               reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), d.caption);

    // Children in Z order are the template's (tab) order.
    std::vector<HWND> children;
    // Walks only the dialog's direct children, from the top of the Z order down.
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    // Ends the test on a difference in number, because the loops below use one index for both
    // lists.
    ASSERT_EQ(children.size(), d.controls.size());
    for (size_t i = 0; i < children.size(); ++i) {
      const ControlRow& row = d.controls[i];
      SCOPED_TRACE(row.id);
      HWND c = children[i];
      // An id of -1 is kept in 16 bits and may come back as 65535. The cast to short makes it -1
      // again and leaves the other ids in the tables as they are.
      EXPECT_EQ(static_cast<int>(static_cast<short>(::GetDlgCtrlID(c))), row.id);
      // Class names are not case-sensitive to Windows, so "Static" and "STATIC" are the same
      // class.
      EXPECT_STRCASEEQ(ClassOf(c).c_str(), row.cls);
      if (row.text) {
        EXPECT_EQ(WindowText(c), row.text);
      }
      DWORD actual = static_cast<DWORD>(::GetWindowLongA(c, GWL_STYLE));
      EXPECT_TRUE(actual & WS_CHILD);
      // Buttons and statics keep their type bits; the combo box adds its own.
      EXPECT_EQ(actual & kStyleMask, row.style & kStyleMask) << std::hex << actual;
    }

    // The layout checks below work out where the dialog manager puts
    // everything, for any DPI; at this screen's DPI the real dialog manager
    // shows that they work it out right.
    DialogTemplate parsed;
    ASSERT_TRUE(ParseDialogTemplate(tmpl, &parsed));
    ASSERT_EQ(parsed.controls.size(), children.size());
    DialogLayout layout(parsed, dpi);
    // The font decides the size of a dialog unit, so a wrong height here would shift every
    // rectangle compared below. The sign counts too: a point size becomes a negative lfHeight, for
    // example 8 points at 96 DPI give -11.
    LOGFONTA font{};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, layout.fontHeight());
    RECT client{};
    ::GetClientRect(dialog, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_EQ(client.right, layout.clientSize().cx);
    EXPECT_EQ(client.bottom, layout.clientSize().cy);
    for (size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(parsed.controls[i].id);
      EXPECT_EQ(parsed.controls[i].id, d.controls[i].id);
      const RECT expected = layout.ControlRect(parsed.controls[i]);
      const RECT actual = ChildRect(dialog, children[i]);
      EXPECT_EQ(actual.left, expected.left);
      EXPECT_EQ(actual.top, expected.top);
      EXPECT_EQ(actual.right, expected.right);
      EXPECT_EQ(actual.bottom, expected.bottom);
    }
    ::DestroyWindow(dialog);
  }
}

namespace {

struct LayoutCase {
  std::string module;  // file name beside the test
  WORD language;
  int dialogId;
  DialogTemplate dialog;
};

// Adds one pair for each language of a dialog, so a dialog present in two languages is checked
// twice. The cast of the name is sound because CollectDialog passes on numbered names only.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR name, WORD language, LONG_PTR param) {
  auto* found = reinterpret_cast<std::vector<std::pair<int, WORD>>*>(param);
  found->push_back({static_cast<int>(reinterpret_cast<ULONG_PTR>(name)), language});
  return TRUE;
}

// Dialogs named by text are passed over, as their names could not be kept as an int.
BOOL CALLBACK CollectDialog(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name)) ::EnumResourceLanguagesA(module, type, name, CollectLanguage, param);
  return TRUE;
}

// Widens each byte by itself, which is right for ASCII only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A string of the module, else of the plug-in (as the dialogs load them).
std::wstring ModuleString(HMODULE module, HMODULE plugin, UINT id) {
  wchar_t text[600] = L"";
  // LoadStringW returns 0 for a string the module lacks, and only then is the plug-in asked. With
  // neither having it the result is empty. The 600 counts characters, not bytes.
  if (!::LoadStringW(module, id, text, 600)) ::LoadStringW(plugin, id, text, 600);
  return text;
}

}  // namespace

TEST_F(Resources, DialogLayoutsHoldEveryControlAndTextAt96And144Dpi) {
  // The pictures drawn at the hidden markers, at their own size.
  const SIZE confirmPicture = PngSize(Bytes(MAKEINTRESOURCEA(1038), "PNG"));
  const SIZE aboutPicture = PngSize(Bytes(MAKEINTRESOURCEA(1037), "PNG"));
  ASSERT_GT(confirmPicture.cx, 0);
  ASSERT_GT(aboutPicture.cx, 0);
  // Pairs each dialog with the marker control at which a picture is drawn and with the picture's
  // size. The panel, 1010, falls to the default and has none.
  auto picturesOf = [&](int dialogId) -> std::vector<DrawnPicture> {
    switch (dialogId) {
      case 1006: return {{1030, {0, 0}}};  // the preview is fitted into its marker
      case 1007: return {{1034, confirmPicture}};
      case 1036: return {{1031, aboutPicture}};
      default: return {};
    }
  };

  // The plug-in and every language module beside it.
  std::vector<std::string> modules;
  WIN32_FIND_DATAA found{};
  // The pattern also matches sombrel.dll itself. A new language module beside the test is picked
  // up here without being listed.
  HANDLE find = ::FindFirstFileA(testing_support::BesideExe("sombrel*.dll").c_str(), &found);
  // The first match is already in found when the loop starts, so FindNextFile is called only after
  // it has been stored. A failed search skips the loop, and the check for sombrel.dll below then
  // fails.
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(find, &found)) {
    modules.push_back(found.cFileName);
  }
  if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  ASSERT_NE(std::find(modules.begin(), modules.end(), "sombrel.dll"), modules.end());

  int checked = 0;
  for (const std::string& name : modules) {
    SCOPED_TRACE(name);
    // Loaded by full path, so that the file just found is the one examined and not another of the
    // same name on the search path.
    HMODULE module = ::LoadLibraryExA(testing_support::BesideExe(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::vector<std::pair<int, WORD>> dialogs;
    ::EnumResourceNamesA(module, RT_DIALOG, CollectDialog, reinterpret_cast<LONG_PTR>(&dialogs));
    // Texts the dialogs are given at run time: every question of the
    // confirmation, and the about box's version.
    std::vector<RuntimeText> texts = {{1032, Wide("v" SOMBREL_VERSION_TEXT)}};
    // All six questions go into the same control, 1008, so the list holds several texts for one
    // id.
    for (UINT question : {102u, 103u, 104u, 105u, 106u, 114u}) {
      texts.push_back({1008, ModuleString(module, dll_, question)});
    }
    for (const auto& [id, language] : dialogs) {
      SCOPED_TRACE("dialog " + std::to_string(id) + ", language " + std::to_string(language));
      // Asks for the exact language that was enumerated. FindResource would choose one by the
      // user's settings, and a dialog's other languages would go unchecked.
      HRSRC r = ::FindResourceExA(module, RT_DIALOG, MAKEINTRESOURCEA(id), language);
      auto* p = static_cast<const unsigned char*>(::LockResource(::LoadResource(module, r)));
      ASSERT_NE(p, nullptr);
      DialogTemplate dialog;
      ASSERT_TRUE(ParseDialogTemplate(std::vector<unsigned char>(p, p + ::SizeofResource(module, r)), &dialog));
      // Control ids repeat between dialogs, so the texts go only to the two that receive them:
      // 1008 is the question in dialog 1007 but the "Restart" check box in the settings, 1006.
      const std::vector<RuntimeText> given = id == 1007 || id == 1036 ? texts : std::vector<RuntimeText>{};
      // 96 DPI is 100 % and 144 DPI is 150 %.
      for (int dpi : {96, 144}) {
        for (const std::string& fault : LayoutFaults(dialog, dpi, picturesOf(id), given)) ADD_FAILURE() << fault;
      }
      ++checked;
    }
    ::FreeLibrary(module);
  }
  // Guards against an enumeration that finds nothing, with which the loops above would pass
  // unseen.
  EXPECT_GE(checked, 4) << "the plug-in's own four dialogs at least";
}

TEST_F(Resources, VersionIsTheProjectVersion) {
  char path[MAX_PATH];
  ::GetModuleFileNameA(::GetModuleHandleA(nullptr), path, sizeof(path));
  std::string dll(path);
  // Keeps the program's path up to and including its last backslash, so C:\t\tests.exe leads to
  // C:\t\sombrel.dll.
  dll = dll.substr(0, dll.find_last_of('\\') + 1) + "sombrel.dll";
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeA(dll.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(::GetFileVersionInfoA(dll.c_str(), 0, size, block.data()));
  // Will point into block, as product does later, so block must stay alive and unchanged until
  // both have been compared.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &len));
  // Each of the two numbers packs two parts of 16 bits: major 1 and minor 3 would give 0x00010003.
  // Patch and tweak are packed the same way in the second.
  EXPECT_EQ(info->dwFileVersionMS, static_cast<DWORD>((SOMBREL_VERSION_MAJOR << 16) | SOMBREL_VERSION_MINOR));
  EXPECT_EQ(info->dwFileVersionLS, static_cast<DWORD>((SOMBREL_VERSION_PATCH << 16) | SOMBREL_VERSION_TWEAK));
  char* product = nullptr;
  // The block's name is language 0x0409, US English, followed by code page 0x04B0, which is 1200,
  // UTF-16.
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\ProductName",
                               reinterpret_cast<void**>(&product), &len));
  EXPECT_STREQ(product, "Sombrel");
}
