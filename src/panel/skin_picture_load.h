// A file skin's description read and its pictures decoded on the thread
// pool while the caller makes its windows: the reading runs beside the
// caller (it costs two reads of the file) and hands each picture it finds
// named to the pool as it goes.
//
// Who owns what: the load owns the description, the skin's folder and every
// picture being decoded. Its jobs write only into the load, never into the
// skin that started it; the skin takes the pictures over after Finish.
// What waits for what: the reading may still be handing out decodes, so
// Finish and the destructor wait for the reading first and for the decodes
// after it; once either returns, nothing of the load runs on any thread.
// Dropped before Finish (the skin cleared, loaded again or destroyed): the
// decodes that have not begun are skipped, only those under way are waited
// for.
#pragma once
#include <windows.h>

#include <memory>
#include <utility>

#include "imaging/image.h"
#include "imaging/parallel_work.h"
#include "skin_description.h"

namespace sombrel {

class CSkinPictureLoad {
 public:
  // file: the description's full path. Pictures are made for dpi, in the
  // language's variants where the skin has them (two letters; null or
  // anything else: none). imaging is the caller's thread's context, in
  // which Finish and the end decode what no pool thread has taken (null:
  // one is made for them); it outlives the load.
  CSkinPictureLoad(const char* file, UINT dpi, const char* language, CImagingContext* imaging = nullptr);
  ~CSkinPictureLoad();
  CSkinPictureLoad(const CSkinPictureLoad&) = delete;
  CSkinPictureLoad& operator=(const CSkinPictureLoad&) = delete;

  // Hands the reading to the pool; once only.
  void Start();
  // Waits for the reading and every decode (doing what no pool thread has
  // taken yet); false when the description names no background or it did
  // not decode.
  bool Finish();

  UINT dpi() const { return dpi_; }
  // What the file says; complete after Finish.
  const SkinDescription& description() const { return description_; }
  // After Finish: the background, and the strip of description().buttons
  // [index] (null when it did not decode), each handed over once.
  CImage TakeBackground() { return std::move(background_); }
  std::unique_ptr<CImage> TakePicture(int index);

 private:
  struct Decode {
    CSkinPictureLoad* load;
    const char* fileName;
    int rows;
    CImage* image;
    bool loaded;
    void operator()(CImagingContext& imaging);
  };
  struct Reading {
    CSkinPictureLoad* load;
    void operator()(CImagingContext& imaging) { load->Read(imaging); }
  };
  // On the reading's thread: the description, then the decodes it names
  // (one the batch has no room for decoded there, in its context).
  void Read(CImagingContext& imaging);
  void WaitForAll();
  bool dropped() const { return ::InterlockedCompareExchange(&dropped_, 0, 0) != 0; }

  char file_[MAX_PATH] = "";
  char folder_[MAX_PATH] = "";
  char language_[3] = "";
  UINT dpi_;
  CImagingContext* const imaging_;
  SkinDescription description_{};
  bool described_ = false;
  CImage background_;
  std::unique_ptr<CImage> pictures_[kPanelButtonCount];
  Decode decodes_[kPanelButtonCount + 1]{};
  Reading reading_{};
  mutable volatile LONG dropped_ = 0;
  bool started_ = false;
  CParallelWork readingWork_;
  CParallelWork decodingWork_;
};

}  // namespace sombrel
