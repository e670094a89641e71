// The button's settings: the panel's skin (with a scaled preview), the
// actions offered, the confirmation option and the global hot key. The
// dialog works on copies that its caller hands in and reads back after OK.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "panel/skin.h"
#include "ui/grow_array.h"
#include "ui/ostrel_dialog.h"

namespace sombrel {

class CShutDownPropDlg : public COstrelDialog {
 public:
  static constexpr int kRecordSize = 515;

  CShutDownPropDlg();
  ~CShutDownPropDlg() override;

  void SetSkinPath(const char* path);
  void SetActions(DWORD actions) { actions_ = actions; }
  void SetHotKey(WORD hotKey) { hotKey_ = hotKey; }
  const char* skinPath() const { return skinPath_; }
  DWORD actions() const { return actions_; }
  WORD hotKey() const { return hotKey_; }

  // The skins found on disk: full paths of their description files.
  int skinCount() const { return skins_.count(); }
  // "" outside 0..skinCount() - 1.
  const char* skinRecord(int index) const;
  const CImage& preview() const { return preview_; }

  // The preview's size for a skin of w x h shown in an area of aw x ah:
  // the ratio is kept and the side that differs more is fitted.
  static SIZE PreviewSize(int w, int h, int aw, int ah);
  // The part of a description file's path after "\skins\".
  static const char* RelativeSkinPath(const char* fullPath);

  // What "Get more skins..." opens; false when there is nothing to open.
  static constexpr int kSkinsTargetSize = 2084;
  static bool SkinsPageTarget(char (&target)[kSkinsTargetSize]);

  void PaintContent(HDC dc) const;

 protected:
  void OnInitDialog() override;
  void OnPaint() override;
  void OnCommand(DWORD wParam) override;
  int OnOK() override;

 private:
  struct Record {
    char path[kRecordSize];
  };

  void FillSkinList();
  void SelectItemWithData(LRESULT data);
  // The selected skin's relative path, or "" for the built-in skin.
  const char* SelectedSkinPath() const;
  void RenderPreview();
  void InvalidatePreview();
  // The boxes of actions this machine cannot do say so after their text;
  // the dialog grows where their text would not fit.
  void MarkUnavailableActions(DWORD available);
  void WidenActionColumn(int wider);

  CGrowArray<Record> skins_;
  CSkin previewSkin_;
  CImage preview_;
  char skinPath_[260] = "";
  DWORD actions_ = 0;
  WORD hotKey_ = 0;
};

}  // namespace sombrel
