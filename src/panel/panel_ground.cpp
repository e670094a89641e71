#include "panel_ground.h"

namespace sombrel {

RECT CPanelGround::OnScreenPart(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  RECT screen{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  screen.right = screen.left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen.bottom = screen.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&screen), 2);
  RECT part{};
  if (!::IntersectRect(&part, &client, &screen)) return RECT{};
  return part;
}

void CPanelGround::Reset() {
  kept_.Reset();
  area_ = RECT{};
}

HDC CPanelGround::Prepare(HDC reference, const RECT& area) {
  Reset();
  if (!kept_.Create(reference, area.right - area.left, area.bottom - area.top)) return nullptr;
  // Whoever draws the ground draws in the panel's own coordinates.
  ::SetViewportOrgEx(kept_.dc(), -area.left, -area.top, nullptr);
  // Set only once the bitmap exists: after a failure the area stays empty and Copy refuses.
  area_ = area;
  return kept_.dc();
}

bool CPanelGround::Copy(HDC dc, int x, int y, const RECT& part) const {
  RECT inside{};
  // With an area from 0 to 100, a part from 50 to 120 is cut at 100, differs, and is refused
  // whole.
  if (!dc || !kept_ || !::IntersectRect(&inside, &part, &area_) || !::EqualRect(&inside, &part)) return false;
  return ::BitBlt(dc, x, y, part.right - part.left, part.bottom - part.top, kept_.dc(), part.left, part.top,
                  SRCCOPY) != FALSE;
}

}  // namespace sombrel
