/*
 * Measures how long a modal dialog takes from the call that opens it until its message loop first
 * has nothing to do. A hidden window owns the dialog; the opener arms it, reads the clock and
 * enters the modal call. The window procedure stores the idle time, runs the callback and ends the
 * dialog, and the opener returns the difference. One owner times one dialog at a time, because
 * arming overwrites the last run's state.
 */
#include "idle_owner.h"

#include <cstring>

#include "ticks.h"

namespace bench {
namespace {

constexpr char kClass[] = "SombrelBenchOwner";

// With WM_INITDIALOG, lParam must point to a SIZE; a zero or negative side leaves the template's
// own size and position.
INT_PTR CALLBACK EmptyProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  const SIZE size = *reinterpret_cast<const SIZE*>(lParam);
  if (size.cx > 0 && size.cy > 0) {
    RECT desktop{};
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    // On a desktop 1920 wide, a dialog 400 wide starts at 960 - 200 = 760.
    const int x = (desktop.right - desktop.left) / 2 - size.cx / 2 + desktop.left;
    const int y = (desktop.bottom - desktop.top) / 2 - size.cy / 2 + desktop.top;
    ::SetWindowPos(dialog, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER);
  }
  return TRUE;
}

}  // namespace

IdleOwner::IdleOwner() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &IdleOwner::Proc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  ::RegisterClassA(&wc);
  // Never shown: an owner only has to exist.
  window_ = ::CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, this);
}

IdleOwner::~IdleOwner() {
  if (window_) ::DestroyWindow(window_);
}

void IdleOwner::Arm(std::function<void(HWND)> atIdle) {
  atIdle_ = std::move(atIdle);
  // Cleared so that a dialog that fails to open reads as 0, not as the previous run's time.
  idleAt_ = 0;
  armed_ = true;
}

LRESULT CALLBACK IdleOwner::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<IdleOwner*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  // The loop also goes idle once before a dialog without WS_VISIBLE is
  // painted (it is shown then); idle counts only with nothing left to do.
  const DWORD pending = HIWORD(::GetQueueStatus(QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_INPUT));
  if (self && message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && self->armed_ && !pending) {
    // The time is taken before the callback, so its work isn't measured; disarming first keeps a
    // modal loop inside the callback from coming back in here.
    self->idleAt_ = Ticks();
    self->armed_ = false;
    HWND dialog = reinterpret_cast<HWND>(lParam);
    if (self->atIdle_) self->atIdle_(dialog);
    ::EndDialog(dialog, IDCANCEL);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

std::vector<DWORD> EmptyCopyOfTemplate(HMODULE module, int id) {
  std::vector<DWORD> copy;
  HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
  HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = resource ? ::SizeofResource(module, resource) : 0;
  // 18 bytes reach just past the count of an extended template, a WORD at offset 16.
  if (!data || size < 18) return copy;
  // Rounded up to whole DWORDs, the alignment a template in memory needs: 18 bytes take 5
  // elements.
  copy.resize((size + 3) / 4);
  std::memcpy(copy.data(), data, size);
  auto* bytes = reinterpret_cast<BYTE*>(copy.data());
  // The control count: after the header of an extended template (version 1,
  // signature 0xFFFF), or after styles in a plain one.
  const bool extended = reinterpret_cast<const WORD*>(bytes)[1] == 0xFFFF;
  WORD* count = reinterpret_cast<WORD*>(bytes + (extended ? 16 : 8));
  *count = 0;
  return copy;
}

long long OpenEmptyDialog(IdleOwner& owner, HMODULE module, const std::vector<DWORD>& dialogTemplate, SIZE size) {
  owner.Arm();
  const long long start = Ticks();
  ::DialogBoxIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()), owner.window(),
                            EmptyProc, reinterpret_cast<LPARAM>(&size));
  return owner.idleAt() ? owner.idleAt() - start : 0;
}

long long OpenTemplateDialog(IdleOwner& owner, HMODULE module, int id) {
  return OpenTemplateDialog(owner, module, id, EmptyProc);
}

long long OpenTemplateDialog(IdleOwner& owner, HMODULE module, int id, DLGPROC proc) {
  // Zero, so EmptyProc keeps the template's size; another proc gets the same pointer in
  // WM_INITDIALOG.
  SIZE own{0, 0};
  owner.Arm();
  const long long start = Ticks();
  const INT_PTR result =
      ::DialogBoxParamA(module, MAKEINTRESOURCEA(id), owner.window(), proc, reinterpret_cast<LPARAM>(&own));
  return result != -1 && owner.idleAt() ? owner.idleAt() - start : 0;
}

}  // namespace bench
