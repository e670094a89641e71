// What the coordinates of a dialog template must achieve, checked without
// restating them: every control inside its dialog, no two visible controls
// on top of each other, and every text fitting its control, at any DPI. A
// translation or a DPI fix that widens a control passes; a text cut off or a
// control outside its dialog does not.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// A dialog template (DIALOG or DIALOGEX) as the resource holds it.
struct TemplateControl {
  int id = 0;
  std::string cls;    // "Button", "Static", ... for the predefined ordinals
  std::wstring text;  // empty for an ordinal (an icon or bitmap)
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  bool extended = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  int cx = 0, cy = 0;
  std::wstring caption;
  int pointSize = 0;  // 0 without DS_SETFONT
  int weight = 0;
  bool italic = false;
  std::wstring face;
  std::vector<TemplateControl> controls;
};

bool ParseDialogTemplate(const std::vector<unsigned char>& bytes, DialogTemplate* out);

// The template laid out at a DPI the way the dialog manager does it: the
// template's font made at that DPI's pixel height, dialog units from the
// font's average character width and its height.
class DialogLayout {
 public:
  DialogLayout(const DialogTemplate& dialog, int dpi);
  ~DialogLayout();
  DialogLayout(const DialogLayout&) = delete;
  DialogLayout& operator=(const DialogLayout&) = delete;

  int dpi() const { return dpi_; }
  HFONT font() const { return font_; }
  LONG fontHeight() const { return fontHeight_; }  // the LOGFONT height asked for
  SIZE baseUnits() const { return base_; }
  SIZE clientSize() const;
  // Where the dialog manager puts a control, in client pixels; a drop-down
  // combo box has its closed height.
  RECT ControlRect(const TemplateControl& control) const;

 private:
  int dpi_;
  HFONT font_ = nullptr;
  LONG fontHeight_ = 0;
  int textHeight_ = 0;
  SIZE base_{};
  const DialogTemplate& dialog_;
};

// A hidden marker control where a picture is drawn from its top-left
// corner: the picture's size at 96 DPI ({0, 0}: it fills the marker).
struct DrawnPicture {
  int controlId;
  SIZE size96;
};

// A text the program puts into a control at run time.
struct RuntimeText {
  int controlId;
  std::wstring text;
};

// The faults of the layout at the given DPI, in words; none when it is right.
std::vector<std::string> LayoutFaults(const DialogTemplate& dialog, int dpi,
                                      const std::vector<DrawnPicture>& pictures = {},
                                      const std::vector<RuntimeText>& texts = {});

}  // namespace testing_support
