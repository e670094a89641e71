#include "support/dialog_layout.h"

#include <cstring>

namespace testing_support {
namespace {

// Reads a dialog template word by word; a read past the end sets bad.
class TemplateReader {
 public:
  explicit TemplateReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool bad() const { return bad_; }
  WORD Word() {
    if (at_ + 2 > bytes_.size()) return Fail();
    WORD value = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return value;
  }
  DWORD Dword() {
    DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() {
    if (at_ >= bytes_.size()) return static_cast<BYTE>(Fail());
    return bytes_[at_++];
  }
  std::wstring String() {
    std::wstring text;
    for (WORD c = Word(); c && !bad_; c = Word()) text.push_back(static_cast<wchar_t>(c));
    return text;
  }
  // A name or an ordinal: 0 is none, 0xFFFF an ordinal, else a string.
  std::wstring NameOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    if (at_ + 2 > bytes_.size()) return Fail(), std::wstring();
    WORD first = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    if (first == 0) {
      at_ += 2;
      return {};
    }
    if (first == 0xFFFF) {
      at_ += 2;
      *ordinal = Word();
      return {};
    }
    return String();
  }
  void AlignToDword() { at_ = (at_ + 3) & ~static_cast<size_t>(3); }
  void Skip(size_t n) { at_ += n; }

 private:
  WORD Fail() {
    bad_ = true;
    at_ = bytes_.size();
    return 0;
  }
  const std::vector<unsigned char>& bytes_;
  size_t at_ = 0;
  bool bad_ = false;
};

const char* PredefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "";
  }
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

bool IsClass(const TemplateControl& c, const char* cls) { return lstrcmpiA(c.cls.c_str(), cls) == 0; }

bool IsDropDownCombo(const TemplateControl& c) {
  return IsClass(c, "ComboBox") && (c.style & 3) >= CBS_DROPDOWN;
}

DWORD ButtonType(const TemplateControl& c) { return c.style & BS_TYPEMASK; }

bool IsGroupBox(const TemplateControl& c) { return IsClass(c, "Button") && ButtonType(c) == BS_GROUPBOX; }

bool IsCheckOrRadio(DWORD type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
  }
}

// The dialog manager rounds a control's position and its size each on its
// own, so controls that meet in dialog units may share or miss one pixel:
// that much is rounding, not layout.
constexpr int kRounding = 1;

bool Overlap(const RECT& a, const RECT& b) {
  RECT common{};
  return ::IntersectRect(&common, &a, &b) && common.right - common.left > kRounding &&
         common.bottom - common.top > kRounding;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left - kRounding && inner.top >= outer.top - kRounding &&
         inner.right <= outer.right + kRounding && inner.bottom <= outer.bottom + kRounding;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Something drawn in the dialog: a visible control, or a picture drawn at a
// hidden marker.
struct Area {
  std::string name;
  RECT rect;
  bool groupBox;
};

// Pixels at 96 DPI, scaled to the layout's DPI.
int Scaled(int pixels96, int dpi) { return ::MulDiv(pixels96, dpi, 96); }

// An extended template puts a help id and the extended style first; a plain
// one puts the style first.
void ReadStyles(TemplateReader& r, bool extended, DWORD* style, DWORD* exStyle) {
  if (extended) {
    r.Dword();  // help id
    *exStyle = r.Dword();
    *style = r.Dword();
  } else {
    *style = r.Dword();
    *exStyle = r.Dword();
  }
}

}  // namespace

bool ParseDialogTemplate(const std::vector<unsigned char>& bytes, DialogTemplate* out) {
  DialogTemplate d;
  TemplateReader r(bytes);
  d.extended = bytes.size() > 4 && bytes[2] == 0xFF && bytes[3] == 0xFF;
  if (d.extended) r.Dword();  // version and signature
  ReadStyles(r, d.extended, &d.style, &d.exStyle);
  const int count = r.Word();
  r.Short();
  r.Short();
  d.cx = r.Short();
  d.cy = r.Short();
  WORD ordinal = 0;
  r.NameOrOrdinal(&ordinal);  // menu
  r.NameOrOrdinal(&ordinal);  // class
  d.caption = r.String();
  if (d.style & DS_SETFONT) {
    d.pointSize = r.Word();
    if (d.extended) {
      d.weight = r.Word();
      d.italic = r.Byte() != 0;
      r.Byte();  // character set
    }
    d.face = r.String();
  }
  for (int i = 0; i < count && !r.bad(); ++i) {
    TemplateControl c;
    r.AlignToDword();
    ReadStyles(r, d.extended, &c.style, &c.exStyle);
    c.x = r.Short();
    c.y = r.Short();
    c.cx = r.Short();
    c.cy = r.Short();
    c.id = d.extended ? static_cast<int>(r.Dword()) : static_cast<short>(r.Word());
    std::wstring cls = r.NameOrOrdinal(&ordinal);
    c.cls = ordinal ? PredefinedClass(ordinal) : Narrow(cls);
    c.text = r.NameOrOrdinal(&ordinal);
    r.Skip(r.Word());  // creation data
    d.controls.push_back(c);
  }
  if (r.bad()) return false;
  *out = d;
  return true;
}

DialogLayout::DialogLayout(const DialogTemplate& dialog, int dpi) : dpi_(dpi), dialog_(dialog) {
  // The dialog manager's own rule for the template's point size.
  fontHeight_ = -::MulDiv(dialog.pointSize, dpi, 72);
  font_ = ::CreateFontW(fontHeight_, 0, 0, 0, dialog.weight, dialog.italic, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                        PROOF_QUALITY, FF_DONTCARE, dialog.face.c_str());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE all{};
  ::GetTextExtentPoint32W(dc, kAlphabet, 52, &all);
  base_ = {(all.cx / 26 + 1) / 2, metrics.tmHeight};
  textHeight_ = metrics.tmHeight;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

DialogLayout::~DialogLayout() {
  if (font_) ::DeleteObject(font_);
}

SIZE DialogLayout::clientSize() const {
  return {::MulDiv(dialog_.cx, base_.cx, 4), ::MulDiv(dialog_.cy, base_.cy, 8)};
}

RECT DialogLayout::ControlRect(const TemplateControl& c) const {
  // Position and size are mapped separately, as the dialog manager does.
  RECT r{::MulDiv(c.x, base_.cx, 4), ::MulDiv(c.y, base_.cy, 8), 0, 0};
  r.right = r.left + ::MulDiv(c.cx, base_.cx, 4);
  r.bottom = r.top + ::MulDiv(c.cy, base_.cy, 8);
  // Closed, a drop-down combo box sizes itself to its font: 13/8 of the
  // text height, frame included.
  if (IsDropDownCombo(c)) r.bottom = r.top + 13 * textHeight_ / 8;
  return r;
}

std::vector<std::string> LayoutFaults(const DialogTemplate& dialog, int dpi, const std::vector<DrawnPicture>& pictures,
                                      const std::vector<RuntimeText>& texts) {
  std::vector<std::string> faults;
  DialogLayout layout(dialog, dpi);
  const SIZE size = layout.clientSize();
  const RECT client{0, 0, size.cx, size.cy};
  const std::string at = " at " + std::to_string(dpi) + " DPI";

  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, layout.font());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);

  // Whether text fits the control as that kind of control draws it.
  auto checkText = [&](const TemplateControl& c, const RECT& rect, const std::wstring& text, const std::string& name) {
    if (text.empty()) return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    UINT flags = DT_CALCRECT | DT_EXPANDTABS;
    int room = width;       // for the text itself
    int roomHigh = height;  // likewise
    bool wraps = false;
    if (IsClass(c, "Static")) {
      const DWORD type = c.style & SS_TYPEMASK;
      if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
        return;  // a frame, a rectangle or a picture
      if (c.style & SS_ELLIPSISMASK) return;  // cut with an ellipsis on purpose
      if (c.style & SS_NOPREFIX) flags |= DT_NOPREFIX;
      wraps = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(c.style & SS_CENTERIMAGE);
    } else if (IsClass(c, "Button")) {
      const DWORD type = ButtonType(c);
      wraps = (c.style & BS_MULTILINE) != 0;
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        // The frame and the focus rectangle: two pixels on each side.
        room -= 2 * Scaled(2, dpi);
        roomHigh -= 2 * Scaled(2, dpi);
      } else if (IsCheckOrRadio(type)) {
        // The box, and a gap of half a character before the text.
        room -= Scaled(13, dpi) + layout.baseUnits().cx / 2;
      } else if (type == BS_GROUPBOX) {
        // The caption sits in the top line, a character in from each end.
        room -= 2 * layout.baseUnits().cx;
        roomHigh = metrics.tmHeight;
        wraps = false;
      } else {
        return;  // drawn by its owner
      }
    } else {
      return;  // what an edit, list or custom control shows is its content
    }
    RECT needed{0, 0, room > 0 ? room : 0, 0};
    flags |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, flags);
    if (needed.right > room || needed.bottom > roomHigh) {
      faults.push_back(name + ": its text \"" + Narrow(text) + "\" needs " + std::to_string(needed.right) + " x " +
                       std::to_string(needed.bottom) + " px, the control has " + std::to_string(room) + " x " +
                       std::to_string(roomHigh) + at);
    }
  };

  std::vector<Area> drawn;
  for (const TemplateControl& c : dialog.controls) {
    const std::string name = "control " + std::to_string(c.id) + " (" + c.cls + ")";
    const RECT rect = layout.ControlRect(c);
    if (!Inside(rect, client)) {
      faults.push_back(name + " at " + Describe(rect) + " is not inside the dialog's " + Describe(client) + at);
    }
    if (c.style & WS_VISIBLE) {
      drawn.push_back({name, rect, IsGroupBox(c)});
      checkText(c, rect, c.text, name);
    } else {
      for (const DrawnPicture& p : pictures) {
        if (p.controlId != c.id) continue;
        RECT picture = rect;
        if (p.size96.cx > 0) {
          picture.right = picture.left + Scaled(p.size96.cx, dpi);
          picture.bottom = picture.top + Scaled(p.size96.cy, dpi);
        }
        const std::string what = "the picture at " + name;
        if (!Inside(picture, client)) {
          faults.push_back(what + " at " + Describe(picture) + " is not inside the dialog's " + Describe(client) + at);
        }
        drawn.push_back({what, picture, false});
      }
    }
    for (const RuntimeText& t : texts) {
      if (t.controlId == c.id) checkText(c, rect, t.text, name);
    }
  }

  // A group box holds whole controls below its caption; nothing else may
  // share pixels.
  auto holds = [&](const Area& box, const Area& other) {
    RECT inner = box.rect;
    inner.top += metrics.tmHeight;
    return box.groupBox && Inside(other.rect, inner);
  };
  for (size_t i = 0; i < drawn.size(); ++i) {
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const Area& a = drawn[i];
      const Area& b = drawn[j];
      if (!Overlap(a.rect, b.rect) || holds(a, b) || holds(b, a)) continue;
      faults.push_back(a.name + " at " + Describe(a.rect) + " overlaps " + b.name + " at " + Describe(b.rect) + at);
    }
  }

  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return faults;
}

}  // namespace testing_support
