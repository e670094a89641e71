#include "skin_description.h"

#include <climits>

#include "ini_section.h"

namespace sombrel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips to the next run of digits and reads all of it, so a run too long to
// convert still ends where it ends and never spills into the next number.
LONG ReadNumber(const char*& p) {
  while (*p && !IsDigit(*p)) ++p;
  long long value = 0;
  for (; IsDigit(*p); ++p) {
    if (value < INT_MAX) value = value * 10 + (*p - '0');
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<LONG>(value);
}

}  // namespace

bool ReadSkinDescription(const char* file, SkinDescription* description) {
  if (!description) return false;
  SkinDescription& out = *description;
  out.background[0] = '\0';
  out.buttonCount = 0;
  if (!file || !file[0]) return false;
  const CIniSection images(file, "images");
  images.Value("BackGround", out.background);
  if (!out.background[0]) return false;
  const CIniSection points(file, "points");
  for (const ActionRow& key : kSkinFileOrder) {
    if (out.buttonCount >= kPanelButtonCount) break;
    SkinDescription::Button& button = out.buttons[out.buttonCount];
    images.Value(key.skinKey, button.picture);
    if (!button.picture[0]) continue;
    char point[MAX_PATH];
    points.Value(key.skinKey, point);
    button.action = key.flag;
    button.point = ParseSkinPoint(point);
    ++out.buttonCount;
  }
  return true;
}

POINT ParseSkinPoint(const char* text) {
  const char* p = text ? text : "";
  POINT point{};
  point.x = ReadNumber(p);
  point.y = ReadNumber(p);
  return point;
}

}  // namespace sombrel
