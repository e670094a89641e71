// The button's settings: the panel's skin (with a scaled preview), the
// actions offered, the confirmation option and the global hot key. The
// dialog works on copies that its caller hands in and reads back after OK.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "power/action_policy.h"
#include "settings/preview_cache.h"
#include "settings/skin_list.h"
#include "ui/ostrel_dialog.h"

namespace sombrel {

class CShutDownPropDlg : public COstrelDialog {
 public:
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

  // The skins found on disk, listed in the skin box.
  const CSkinList& skins() const { return skins_; }
  // The preview shown: of the skin selected, or the last one that could be
  // made.
  const CImage& preview() const { return previews_.shown(); }

  // What "Get more skins..." opens; false when there is nothing to open.
  static constexpr int kSkinsTargetSize = 2084;
  static bool SkinsPageTarget(char (&target)[kSkinsTargetSize]);

  void PaintContent(HDC dc) const;

 protected:
  void OnInitDialog() override;
  bool OnPaint() override;
  void OnCommand(DWORD wParam) override;
  int OnOK() override;

 private:
  void FillSkinList();
  void RenderPreview();
  void InvalidatePreview();
  // The boxes of actions this machine cannot do, or that the policy turns
  // off, say so after their text; the dialog grows where their text would
  // not fit.
  void MarkUnavailableActions(DWORD available);
  // Disables what the policy decides and adds the note under the buttons.
  void ShowPolicy();
  void AddPolicyNote();
  void WidenActionColumn(int wider);

  CSkinList skins_;
  CPreviewCache previews_;
  char skinPath_[260] = "";
  DWORD actions_ = 0;
  WORD hotKey_ = 0;
  ActionPolicy policy_;
};

}  // namespace sombrel
