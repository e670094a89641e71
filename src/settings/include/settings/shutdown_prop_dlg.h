// The button's settings: the panel's skin (with a scaled preview), the
// actions offered, the confirmation option and the global hot key. The
// dialog works on copies that its caller hands in and reads back after OK.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "imaging/premultiplied_image.h"
#include "panel/skin.h"
#include "power/action_policy.h"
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
  // What the administrator decides (ReadActionPolicy): the boxes of actions
  // it turns off, the confirmation box when it always confirms and the
  // hot-key box when it fixes the key are shown disabled, and a note says
  // why. OK hands back the user's own values for those, never the policy's.
  void SetPolicy(const ActionPolicy& policy) { policy_ = policy; }
  const char* skinPath() const { return skinPath_; }
  DWORD actions() const { return actions_; }
  WORD hotKey() const { return hotKey_; }

  // The skins found on disk: full paths of their description files.
  int skinCount() const { return skins_.count(); }
  // "" outside 0..skinCount() - 1.
  const char* skinRecord(int index) const;
  // The preview shown: of the skin selected, or the last one that could be
  // made.
  const CImage& preview() const { return previews_[0].image; }
  // Previews kept of the skins shown lately (the one shown among them), so
  // that moving through the list shows a skin seen before without decoding
  // it again.
  static constexpr int kKeptPreviews = 4;

  // The preview's size for a skin of w x h shown in an area of aw x ah:
  // the whole skin, its ratio kept, as large as fits the area.
  static SIZE PreviewSize(int w, int h, int aw, int ah);
  // The newest write time among a skin's files; zero for the built-in one.
  static FILETIME SkinWritten(const char* relativePath);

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
  struct KeptPreview {
    char path[kRecordSize] = "";  // relative; "" for the built-in skin
    SIZE area{};                  // the preview area it was scaled for
    FILETIME written{};           // the skin's files' newest write then
    CImage image;
  };

  void FillSkinList();
  // Appends the named skins of one skins folder to the list and the box.
  void ListSkinsIn(HWND combo, const char* folder);
  void SelectItemWithData(LRESULT data);
  // The selected skin's relative path, or "" for the built-in skin.
  const char* SelectedSkinPath() const;
  void RenderPreview();
  // The preview of a skin scaled for an area, made anew; invalid on failure.
  CImage MakePreview(const char* path, SIZE area);
  // Moves kept preview `index` to the front, where the shown one is.
  void MoveToFront(int index);
  void KeepShownReady();
  void InvalidatePreview();
  // The boxes of actions this machine cannot do, or that the policy turns
  // off, say so after their text; the dialog grows where their text would
  // not fit.
  void MarkUnavailableActions(DWORD available);
  // Disables what the policy decides and adds the note under the buttons.
  void ShowPolicy();
  void AddPolicyNote();
  void WidenActionColumn(int wider);

  // Lent to each preview's skin, so that every decode of the dialog's life
  // shares one factory.
  CImagingContext imaging_;
  CGrowArray<Record> skins_;
  // Newest first; [0] is the one shown.
  KeptPreview previews_[kKeptPreviews];
  CPremultipliedImage shown_;  // previews_[0] ready to blend, unless opaque
  char skinPath_[260] = "";
  DWORD actions_ = 0;
  WORD hotKey_ = 0;
  ActionPolicy policy_;
};

}  // namespace sombrel
