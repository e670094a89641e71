// What a skin's description file says, read whole before anything is
// decoded: the pictures it names and where its buttons go. Nothing here
// touches a window or a picture, so what a file means can be checked on the
// file alone. A new key of the file is a new field here, read in
// ReadSkinDescription.
#pragma once
#include <windows.h>

#include "power/shutdown_action.h"

namespace sombrel {

struct SkinDescription {
  struct Button {
    DWORD action;            // the flag of its key
    char picture[MAX_PATH];  // its strip, relative to the skin's folder
    POINT point;             // its top-left corner, in 96-DPI pixels
  };
  // [images] BackGround, relative to the skin's folder; empty: none named.
  char background[MAX_PATH];
  // The keys of [images] that name a picture, in the order they are read
  // (a file skin's buttons keep it); each with its [points] value.
  Button buttons[kPanelButtonCount];
  int buttonCount;
};

// Reads the description file at that full path; false when it names no
// background (no file, no [images] section, an empty or over-long value),
// which makes it no skin. A value longer than a path is none: cut, it could
// name another file.
bool ReadSkinDescription(const char* file, SkinDescription* description);

// A [points] value: the first two runs of decimal digits; anything else
// separates, signs too. A missing number is 0, a huge one 2147483647.
POINT ParseSkinPoint(const char* text);

}  // namespace sombrel
