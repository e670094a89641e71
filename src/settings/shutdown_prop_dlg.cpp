#include "settings/shutdown_prop_dlg.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>

#include "about_dlg.h"
#include "action_boxes.h"
#include "panel/skin_folders.h"
#include "power/action_availability.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/control_rect.h"
#include "ui/handle.h"
#include "ui/resource_string.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// The page of the shipped skins that the package writes into the skins folder.
constexpr char kSkinsPage[] = "index.html";

void PlaceChild(HWND child, const RECT& rect) {
  ::SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsGroupBox(HWND window) {
  char cls[16] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  return lstrcmpiA(cls, "Button") == 0 &&
         (::GetWindowLongPtrA(window, GWL_STYLE) & BS_TYPEMASK) == static_cast<LONG_PTR>(BS_GROUPBOX);
}

// The check box of one of the six actions (not the confirmation option's).
bool IsActionBox(int id) {
  if (id <= 0) return false;
  for (const ActionRow& row : kActionTable) {
    if (row.checkBoxId == id) return (row.flag & kActionFlags) != 0;
  }
  return false;
}

// The width a check box needs for its whole text: its box, the gap, and the
// text in the box's own font.
int CheckBoxWidth(HWND dialog, HWND box) {
  char text[512] = "";
  const int length = ::GetWindowTextA(box, text, sizeof(text));
  WindowDc dc(box);
  if (!dc) return 0;
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(box, WM_GETFONT, 0, 0));
  SelectionScope selected(dc.get(), font);
  // Measured as the box draws it: the access key's '&' takes no room.
  RECT extent{0, 0, 0, 0};
  if (!::DrawTextA(dc.get(), text, length, &extent, DT_CALCRECT | DT_SINGLELINE)) return 0;
  RECT glyph = {0, 0, 14, 0};  // box and gap in dialog units, so they scale with the font
  ::MapDialogRect(dialog, &glyph);
  return extent.right + glyph.right;
}

}  // namespace

CShutDownPropDlg::CShutDownPropDlg() : COstrelDialog(IDD_SETTINGS) {}

CShutDownPropDlg::~CShutDownPropDlg() = default;

void CShutDownPropDlg::SetSkinPath(const char* path) { CopyText(skinPath_, path); }

// A distributor's own site when the build names one. Otherwise the page of
// the shipped skins beside the plug-in, as a file: URL so that the browser
// opens it (it says where a skin goes); a tree without that page (a
// developer's build) gets the user's own skins folder, made for the
// purpose, where a skin goes without an administrator.
bool CShutDownPropDlg::SkinsPageTarget(char (&target)[kSkinsTargetSize]) {
  target[0] = '\0';
  if (SOMBREL_SKINS_URL[0]) {
    CopyText(target, SOMBREL_SKINS_URL);
    return true;
  }
  char folder[MAX_PATH];
  char page[MAX_PATH];
  const DWORD attributes = SkinsFolder(folder) && JoinPath(page, folder, kSkinsPage) ? ::GetFileAttributesA(page)
                                                                                     : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (!UserSkinsFolder(folder, true)) return false;
    CopyText(target, folder);
    return true;
  }
  DWORD size = sizeof(target);
  if (FAILED(::UrlCreateFromPathA(page, target, &size, 0))) {
    target[0] = '\0';
    return false;
  }
  return true;
}

void CShutDownPropDlg::FillSkinList() {
  // The built-in skin's entry is named in the dialog's language; the plug-in's
  // own text stands in for a module that lacks it.
  CResourceString builtIn;
  const char* builtInName = builtIn.LoadText(resourceModule(), IDS_SKIN_DEFAULT);
  if (!builtInName[0]) builtInName = "<default>";
  skins_.Fill(::GetDlgItem(window(), IDC_SKIN_LIST), builtInName, skinPath_);
}

void CShutDownPropDlg::RenderPreview() {
  RECT marker{};
  HWND control = ::GetDlgItem(window(), IDC_PREVIEW);
  if (!control || !::GetWindowRect(control, &marker)) return;
  const SIZE area{marker.right - marker.left, marker.bottom - marker.top};
  previews_.Show(skins_.SelectedPath(::GetDlgItem(window(), IDC_SKIN_LIST)), area, window(), resourceModule());
}

void CShutDownPropDlg::InvalidatePreview() {
  RECT area{};
  if (ControlClientRect(window(), IDC_PREVIEW, &area)) ::InvalidateRect(window(), &area, TRUE);
}

void CShutDownPropDlg::OnInitDialog() {
  CreateActionBoxes(window(), resourceModule());
  FillSkinList();
  ::SendDlgItemMessageA(window(), IDC_HOTKEY, HKM_SETHOTKEY, policy_.HotKeyFor(hotKey_), 0);
  for (const ActionRow& row : kActionTable) {
    if (!row.checkBoxId) continue;
    // A box the policy decides shows what is in force (the user's own
    // choice goes back unchanged at OK): the question always asked, an
    // action turned off never offered.
    const bool forcedOn = row.flag == kAskConfirmation && policy_.alwaysConfirm;
    const bool forcedOff = IsActionBox(row.checkBoxId) && !policy_.Allows(row.flag);
    const bool checked = forcedOn || ((actions_ & row.flag) && !forcedOff);
    ::SendDlgItemMessageA(window(), row.checkBoxId, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  MarkUnavailableActions(AvailableActions());
  ShowPolicy();
  RenderPreview();
}

void CShutDownPropDlg::ShowPolicy() {
  for (const ActionRow& row : kActionTable) {
    if (!row.checkBoxId) continue;
    const bool decided = (IsActionBox(row.checkBoxId) && !policy_.Allows(row.flag)) ||
                         (row.flag == kAskConfirmation && policy_.alwaysConfirm);
    if (decided) ::EnableWindow(::GetDlgItem(window(), row.checkBoxId), FALSE);
  }
  if (policy_.fixesHotKey) ::EnableWindow(::GetDlgItem(window(), IDC_HOTKEY), FALSE);
  if (policy_.ManagesAnything()) AddPolicyNote();
}

void CShutDownPropDlg::AddPolicyNote() {
  CResourceString note;
  const char* text = note.LoadText(resourceModule(), IDS_POLICY_MANAGED);
  if (!text[0] || ::GetDlgItem(window(), IDC_POLICY_NOTE)) return;
  // A line of its own under everything the template shows, whatever its
  // layout: the dialog grows by it rather than moving any control.
  RECT client{};
  ::GetClientRect(window(), &client);
  int lowest = 0;
  for (HWND child = ::GetWindow(window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!(::GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    const RECT rect = ChildRect(window(), child);
    if (rect.bottom > lowest) lowest = rect.bottom;
  }
  RECT margins = {7, 4, 0, 0};  // the template's margin, and the gap above the note
  ::MapDialogRect(window(), &margins);
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(window(), WM_GETFONT, 0, 0));
  RECT place = {margins.left, lowest + margins.top, client.right - margins.left, lowest + margins.top};
  {
    WindowDc dc(window());
    if (!dc) return;
    SelectionScope selected(dc.get(), font);
    RECT measured = place;
    ::DrawTextA(dc.get(), text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    place.bottom = measured.bottom;
  }
  HWND shown = ::CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top, window(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_POLICY_NOTE)),
                                 reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(window(), GWLP_HINSTANCE)), nullptr);
  if (!shown) return;
  ::SendMessageA(shown, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const int taller = place.bottom + margins.left - client.bottom;
  if (taller <= 0) return;
  RECT frame{};
  ::GetWindowRect(window(), &frame);
  frame.bottom += taller;
  // Kept on its monitor when it grew past the bottom edge.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (::GetMonitorInfoA(::MonitorFromWindow(window(), MONITOR_DEFAULTTONEAREST), &monitor) &&
      frame.bottom > monitor.rcWork.bottom) {
    const int back = frame.bottom - monitor.rcWork.bottom;
    const int room = frame.top - monitor.rcWork.top;
    ::OffsetRect(&frame, 0, -(back < room ? back : (room > 0 ? room : 0)));
  }
  ::SetWindowPos(window(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CShutDownPropDlg::MarkUnavailableActions(DWORD available) {
  CResourceString unavailableNote;
  CResourceString policyNote;
  const char* unavailable = unavailableNote.LoadText(resourceModule(), IDS_NOT_AVAILABLE);
  const char* turnedOff = policyNote.LoadText(resourceModule(), IDS_POLICY_TURNED_OFF);
  int wider = 0;
  for (const ActionRow& row : kActionTable) {
    HWND box = row.checkBoxId ? ::GetDlgItem(window(), row.checkBoxId) : nullptr;
    if (!box || !IsActionBox(row.checkBoxId)) continue;
    // The administrator's word comes first: it holds on every machine.
    // An action only this machine cannot do stays checkable: the setting
    // may travel to a machine that can.
    const char* suffix = !policy_.Allows(row.flag) ? turnedOff : !(row.flag & available) ? unavailable : "";
    if (!suffix[0]) continue;
    char text[512] = "";
    ::GetWindowTextA(box, text, sizeof(text));
    const size_t used = std::strlen(text);
    if (used + 1 < sizeof(text)) CopyText(text + used, sizeof(text) - used, " ");
    const size_t spaced = std::strlen(text);
    CopyText(text + spaced, sizeof(text) - spaced, suffix);
    ::SetWindowTextA(box, text);
    const RECT rect = ChildRect(window(), box);
    const int missing = CheckBoxWidth(window(), box) - (rect.right - rect.left);
    if (missing > wider) wider = missing;
  }
  if (wider > 0) WidenActionColumn(wider);
}

void CShutDownPropDlg::WidenActionColumn(int wider) {
  // The column ends at the group box around the boxes; whatever stands to
  // its right moves over, the group box and the boxes grow, and so does the
  // skin list, which reaches across the column.
  HWND first = nullptr;
  for (const ActionRow& row : kActionTable) {
    if (!first && IsActionBox(row.checkBoxId)) first = ::GetDlgItem(window(), row.checkBoxId);
  }
  if (!first) return;
  const RECT firstRect = ChildRect(window(), first);
  HWND group = nullptr;
  int edge = firstRect.right;
  for (HWND child = ::GetWindow(window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT rect = ChildRect(window(), child);
    if (IsGroupBox(child) && rect.left <= firstRect.left && rect.right >= firstRect.right && rect.top <= firstRect.top &&
        rect.bottom >= firstRect.bottom) {
      group = child;
      edge = rect.right;
      break;
    }
  }
  for (HWND child = ::GetWindow(window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect = ChildRect(window(), child);
    const int id = ::GetDlgCtrlID(child);
    if (rect.left >= edge) {
      ::OffsetRect(&rect, wider, 0);
    } else if (child == group || IsActionBox(id) || id == IDC_SKIN_LIST) {
      rect.right += wider;
    } else {
      continue;
    }
    PlaceChild(child, rect);
  }

  RECT frame{};
  ::GetWindowRect(window(), &frame);
  frame.right += wider;
  // Kept on its monitor when it grew past the edge.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (::GetMonitorInfoA(::MonitorFromWindow(window(), MONITOR_DEFAULTTONEAREST), &monitor) &&
      frame.right > monitor.rcWork.right) {
    const int back = frame.right - monitor.rcWork.right;
    const int room = frame.left - monitor.rcWork.left;
    ::OffsetRect(&frame, -(back < room ? back : (room > 0 ? room : 0)), 0);
  }
  ::SetWindowPos(window(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CShutDownPropDlg::OnPaint() {
  PaintScope paint(window());
  if (!paint.dc()) return false;
  PaintContent(paint.dc());
  return true;
}

void CShutDownPropDlg::PaintContent(HDC dc) const {
  RECT area{};
  if (ControlClientRect(window(), IDC_PREVIEW, &area)) previews_.Paint(dc, area);
}

void CShutDownPropDlg::OnCommand(DWORD wParam) {
  switch (LOWORD(wParam)) {
    case IDC_ABOUT: {
      CAboutDlg about;
      about.DoModal(window(), resourceModule());
      break;
    }
    case IDC_MORE_SKINS: {
      char target[kSkinsTargetSize];
      if (SkinsPageTarget(target)) ::ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
      break;
    }
    case IDC_SKIN_LIST:
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        RenderPreview();
        InvalidatePreview();
      }
      break;
    default:
      break;
  }
}

int CShutDownPropDlg::OnOK() {
  // What the policy decides was shown, not chosen: the user's own choice
  // for it goes back unchanged.
  const DWORD own = actions_;
  actions_ = 0;
  for (const ActionRow& row : kActionTable) {
    if (!row.checkBoxId) continue;
    const bool decided = (IsActionBox(row.checkBoxId) && !policy_.Allows(row.flag)) ||
                         (row.flag == kAskConfirmation && policy_.alwaysConfirm);
    const bool checked = decided ? (own & row.flag) != 0
                                 : ::SendDlgItemMessageA(window(), row.checkBoxId, BM_GETCHECK, 0, 0) != BST_UNCHECKED;
    if (checked) actions_ |= row.flag;
  }
  if (!policy_.fixesHotKey) {
    hotKey_ = static_cast<WORD>(::SendDlgItemMessageA(window(), IDC_HOTKEY, HKM_GETHOTKEY, 0, 0));
  }
  CopyText(skinPath_, skins_.SelectedPath(::GetDlgItem(window(), IDC_SKIN_LIST)));
  return 1;
}

}  // namespace sombrel
