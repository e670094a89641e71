// The shutdown panel's picture in one skin: what lies beneath the buttons
// (the background, the built-in caption and logo, the labels) and each
// button in one of its looks. It is the one renderer of that picture: the
// panel composes its ground and its buttons' faces with it, the settings
// dialog its preview, so a skin shows the same wherever it is shown.
//
// A light view over a skin that has been laid out (CSkin::Layout, for the
// DPI it is shown at); coordinates are the panel's client pixels there.
#pragma once
#include <windows.h>

#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "ui/handle.h"

namespace sombrel {

// How the buttons look in a picture of the whole panel: every button shown
// at rest but one that the mouse lights (Hot) or holds down (Pressed), and
// the one whose keyboard focus shows.
struct PanelLooks {
  // The buttons drawn (their actions); the skin decides where they go.
  DWORD buttons = kActionFlags | kCancel;
  DWORD lit = 0;
  int litLook = kStateNormal;
  DWORD focused = 0;
};

class CPanelPicture {
 public:
  // labelled: the actions whose labels show (the panel's enabled ones).
  explicit CPanelPicture(const CSkin& skin, DWORD labelled = kActionFlags) : skin_(skin), labelled_(labelled) {}

  // Everything beneath the buttons, over whatever dc shows, for a panel of
  // client's size: the background stretched to it.
  void DrawGround(HDC dc, const RECT& client) const;
  // A button in one look over what dc shows beneath it, into dest (its own
  // surface, or its place in the panel).
  void DrawButton(HDC dc, DWORD action, int look, const RECT& dest) const;
  // The keyboard focus of a button drawn at dest: a ring just inside it.
  void DrawFocus(HDC dc, const RECT& dest) const;
  // The whole panel: the ground, then each button that the skin places
  // among looks.buttons, in the panel's order, at its place.
  void Draw(HDC dc, const RECT& client, const PanelLooks& looks = PanelLooks()) const;
  // Draw into a new bitmap of that size, compatible with reference, which
  // starts black beneath the ground; null when GDI refuses it.
  UniqueBitmap Render(HDC reference, SIZE size, const PanelLooks& looks = PanelLooks()) const;

  const CSkin& skin() const { return skin_; }

 private:
  const CSkin& skin_;
  DWORD labelled_;
};

}  // namespace sombrel
