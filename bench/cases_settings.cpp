// The settings dialog: opened as the bar opens it (IQelButton::ExecCommand)
// until it is painted and idle, against its template opened with a dialog
// procedure that only adds the action check boxes the plain way, its
// controls and all; and choosing a skin in
// the list until its preview is painted. Choosing one not seen before is held against decoding that
// skin's pictures plus one HALFTONE StretchBlt of the preview's size;
// choosing one seen before against the StretchBlt alone, and decodes none.
#include <windows.h>
#include <shlwapi.h>

#include <new>
#include <string>
#include <vector>

#include "bench_host.h"
#include "core/shutdown_btn.h"
#include "power/shutdown_action.h"

#include "bench_runner.h"
#include "cases.h"
#include "idle_owner.h"
#include "imaging/image.h"
#include "panel/skin.h"
#include "panel/skin_folders.h"
#include "res/resource.h"
#include "settings/hotkey_ctl.h"
#include "settings/shutdown_prop_dlg.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

// More copies than the dialog keeps previews of, so that going round them
// always meets one not seen lately.
constexpr int kCopies = 8;
const char* const kGraphiteFiles[] = {"background.png", "cancel.png",  "hibernate.png", "logoff.png",
                                      "restart.png",    "standby.png", "switchuser.png", "turnoff.png"};

// Copies of Graphite under names of their own in the skins folder, removed
// again when the cases end.
class SkinCopies {
 public:
  SkinCopies() {
    char folder[MAX_PATH];
    if (!sombrel::SkinsFolder(folder)) return;
    skins_ = folder;
    for (int i = 0; i < kCopies; ++i) {
      const std::string name = "BenchCopy" + std::to_string(i);
      const std::string dir = skins_ + name + "\\";
      ::CreateDirectoryA(dir.c_str(), nullptr);
      bool ok = ::CopyFileA((skins_ + "Graphite\\sombrelskin.ini").c_str(), (dir + "sombrelskin.ini").c_str(), FALSE);
      for (const char* file : kGraphiteFiles)
        ok = ok && ::CopyFileA((skins_ + "Graphite\\" + file).c_str(), (dir + file).c_str(), FALSE);
      const std::string shown = "Bench copy " + std::to_string(i);
      ok = ok && ::WritePrivateProfileStringA("general", "Name", shown.c_str(), (dir + "sombrelskin.ini").c_str());
      if (ok) names_.push_back(shown);
      dirs_.push_back(dir);
    }
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);  // flush the profile cache
  }
  ~SkinCopies() {
    for (const std::string& dir : dirs_) {
      ::DeleteFileA((dir + "sombrelskin.ini").c_str());
      for (const char* file : kGraphiteFiles) ::DeleteFileA((dir + file).c_str());
      ::RemoveDirectoryA(dir.c_str());
    }
  }
  const std::vector<std::string>& names() const { return names_; }
  std::string File(int copy, const char* file) const { return dirs_[copy] + file; }

 private:
  std::string skins_;
  std::vector<std::string> dirs_;
  std::vector<std::string> names_;
};

// Selects the list item shown as `name` as the user does, and paints what
// that invalidated.
void Choose(HWND dialog, const std::string& name) {
  HWND combo = ::GetDlgItem(dialog, IDC_SKIN_LIST);
  const LRESULT item =
      ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, item, 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SKIN_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  ::UpdateWindow(dialog);
}

// One HALFTONE StretchBlt from a bitmap of the skin's size to the preview's.
class PreviewBlit {
 public:
  PreviewBlit(HWND dialog, SIZE skin, SIZE preview) : dialog_(dialog), skin_(skin), preview_(preview) {
    sombrel::WindowDc dc(dialog);
    memory_.reset(::CreateCompatibleDC(dc.get()));
    bitmap_.reset(::CreateCompatibleBitmap(dc.get(), skin.cx, skin.cy));
    old_ = ::SelectObject(memory_.get(), bitmap_.get());
  }
  ~PreviewBlit() { ::SelectObject(memory_.get(), old_); }
  void operator()() const {
    HDC dc = ::GetDC(dialog_);
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, 0, 0, preview_.cx, preview_.cy, memory_.get(), 0, 0, skin_.cx, skin_.cy, SRCCOPY);
    ::ReleaseDC(dialog_, dc);
  }

 private:
  HWND dialog_;
  SIZE skin_, preview_;
  sombrel::UniqueMemoryDc memory_;
  sombrel::UniqueBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
};

// The floor's dialog procedure: the template has no action check boxes (the
// dialog makes them from the action table), so the floor makes as many the
// plainest way, one under another in the group box, with their texts and
// the dialog's font, as a template listing them would.
INT_PTR CALLBACK TemplateWithBoxesProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  const HMODULE module = sombrel::PluginModule();
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
  int index = 0;
  for (const sombrel::ActionRow& row : sombrel::kActionTable) {
    if (!row.checkBoxTextId) continue;
    RECT place{14, 35 + 11 * index++, 130, 0};
    place.bottom = place.top + 10;
    ::MapDialogRect(dialog, &place);
    char text[128] = "";
    ::LoadStringA(module, row.checkBoxTextId, text, sizeof(text));
    HWND box = ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.checkBoxId)), module, nullptr);
    if (box) ::SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return TRUE;
}

void OpenCase() {
  const char* name = "settings/open-to-painted";
  if (!Selected(name)) return;
  const HMODULE module = sombrel::PluginModule();
  // The template's hot-key control is ours; the floor needs its class too.
  sombrel::CQelHotKeyCtl::RegisterClassFor(module);
  IdleOwner owner;
  BenchHost host(owner.window());
  auto* button = new (std::nothrow) sombrel::CShutdownBtn();
  if (!button) return Fail(name, "no button");
  // Ended at idle as Cancel: nothing is kept.
  auto open = [&] {
    owner.Arm();
    const long long start = Ticks();
    button->ExecCommand(qel::kCommandSettings);
    return owner.idleAt() ? owner.idleAt() - start : 0;
  };
  if (!SetUpButton(button, &host, sombrel::kActionFlags, nullptr) || open() <= 0 ||
      OpenTemplateDialog(owner, module, IDD_SETTINGS, TemplateWithBoxesProc) <= 0) {
    Fail(name, "the settings did not open and go idle");
  } else {
    Compare({name, "the settings' template with its controls and the action boxes, nothing of ours", 1.15, 0, true},
            SelfTimed(open),
            SelfTimed([&] { return OpenTemplateDialog(owner, module, IDD_SETTINGS, TemplateWithBoxesProc); }));
  }
  button->SetHost(nullptr);
  button->Release();
}

}  // namespace

void RunSettingsCases() {
  OpenCase();
  const char* firstName = "settings/choose-skin/not-seen";
  const char* againName = "settings/choose-skin/seen-before";
  if (!Selected(firstName) && !Selected(againName)) return;
  sombrel::CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule());
  SkinCopies copies;
  if (copies.names().size() != static_cast<size_t>(kCopies)) {
    Fail(firstName, "the copies of Graphite could not be made");
    Fail(againName, "the copies of Graphite could not be made");
    return;
  }

  IdleOwner owner;
  bool ran = false;
  sombrel::CShutDownPropDlg dialog;
  dialog.SetActions(sombrel::kActionFlags);
  owner.Arm([&](HWND d) {
    Choose(d, copies.names()[0]);
    const SIZE preview{dialog.preview().GetWidth(), dialog.preview().GetHeight()};
    if (preview.cx <= 0) return;
    ran = true;
    const SIZE skin{360, 230};
    PreviewBlit blit(d, skin, preview);

    int next = 0;
    int decoded = 0;
    auto chooseNext = [&] {
      next = (next + 1) % kCopies;
      Choose(d, copies.names()[next]);
    };
    // The floor decodes the same copy's pictures.
    auto floor = [&] {
      decoded = (decoded + 1) % kCopies;
      for (const char* file : kGraphiteFiles) {
        sombrel::CImage image(sombrel::kImageFormatPng);
        image.Load(copies.File(decoded, file).c_str());
        g_sink += image.GetWidth();
      }
      blit();
    };
    Compare({firstName, "decoding that skin's pictures + HALFTONE StretchBlt of the preview", 1.5},
            Timed(chooseNext), Timed(floor));

    // Two skins already seen, in turn.
    bool flip = false;
    auto chooseSeen = [&] {
      flip = !flip;
      Choose(d, flip ? "<default>" : copies.names()[next]);
    };
    Choose(d, "<default>");
    Choose(d, copies.names()[next]);
    Compare({againName, "HALFTONE StretchBlt of the preview"}, Timed(chooseSeen), Timed([&] { blit(); }));
  });
  dialog.DoModal(owner.window(), sombrel::PluginModule());
  if (!ran) {
    Fail(firstName, "the dialog showed no preview");
    Fail(againName, "the dialog showed no preview");
  }
}

}  // namespace bench
