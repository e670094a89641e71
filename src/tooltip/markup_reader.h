// Reader of the tooltip markup: cuts a markup text into text pieces and
// tags with their values, one item per call, front to back.
//
// Typical use by the layout (a piece that did not fit on a line is placed
// before anything else is read, so Next is called only when no rest is left):
//
//   CMarkupReader reader(text, textColor, backColor);
//   MarkupItem item;
//   while (reader.Next(item)) { ... item.kind ... }
//
// What Next yields, by kind (every field not listed is 0 / false / empty):
//   Text            text: the characters of the piece, never empty. Carriage
//                   returns are dropped, "<<" is one '<'; tabs and line feeds
//                   arrive as Tab and Break items.
//   Unknown         a name outside the tag table (including "<>"): ignore it.
//   Bold, Italic, Underline, StrikeOut, AlignLeft (al, al_l), AlignCenter,
//   AlignRight      no value.
//   Break (br, line feed), Tab (t, tab)
//                   number: the count, default 1. A count of 0 or less is the
//                   layout's to treat (the effect says 0 counts as 1).
//   TextColor (ct), BackColor (cb)
//                   number: the COLORREF, default the colours given to the
//                   reader (text, background).
//   TextColorIndex (cti), BackColorIndex (cbi)
//                   number: the index, default 17 / 18, not range-checked.
//   Rule (hr)       text: the raw value; number: the length, 100 when the
//                   value is empty; percent: the value ends with '%'.
//   Image (img)     text: the image name; cx, cy.
//   ImageListItem (ilst)  number: the index, default 0.
//   Icon (icon)     number: the resource id, default 0; cx, cy.
//   Bitmap (bmp)    number: the resource id, default 0; cx, cy; hasMask and
//                   maskColor (0xFF00FF when the mask attribute has no value).
// closing is set for every tag written with a leading slash; only the font
// tags, cb and cbi give it a meaning, the others act as their opening form.
// hasValue tells whether the tag's value was written (number/text then come
// from it rather than from the default); text holds the raw value of every
// tag that reads one.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/counted_string.h"

namespace sombrel {

enum class MarkupKind {
  Text,
  Unknown,
  Bold,
  Italic,
  Underline,
  StrikeOut,
  Break,
  Tab,
  TextColor,
  TextColorIndex,
  BackColor,
  BackColorIndex,
  AlignLeft,
  AlignCenter,
  AlignRight,
  Rule,
  Image,
  ImageListItem,
  Icon,
  Bitmap,
};

struct MarkupItem {
  MarkupKind kind = MarkupKind::Text;
  CCountedString text;
  bool closing = false;
  bool hasValue = false;
  int32_t number = 0;
  bool percent = false;
  int32_t cx = 0;
  int32_t cy = 0;
  bool hasMask = false;
  COLORREF maskColor = 0;
};

class CMarkupReader {
 public:
  static constexpr COLORREF kDefaultMask = 0xFF00FF;

  explicit CMarkupReader(const CCountedString& text, COLORREF defaultText = 0,
                         COLORREF defaultBackground = 0);

  // The next item; false when the text is used up (or, with memory
  // exhausted, when a piece could not be held: failed() then tells).
  bool Next(MarkupItem& item);
  bool failed() const { return failed_; }
  int position() const { return pos_; }
  bool AtEnd() const { return pos_ >= length_; }

  // The single steps that Next is made of, each from the current position.
  // Empty: a tag follows (its '<' passed), or a tab or line feed is at the
  // position (not passed), or the text ended.
  CCountedString ReadTextRun();
  // Right after the '<'; at a tab or line feed that character is the name
  // and is left at the position.
  CCountedString ReadTagName();
  CCountedString ReadAttributeName();
  CCountedString ReadAttributeValue();
  int32_t ReadNumber(int32_t defaultValue);
  COLORREF ReadColor(COLORREF defaultValue);
  // Up to the next '>', tab or line feed, which is not passed.
  void SkipToTagEnd();
  // Passes the character at the position, if any.
  void StepOver();

 private:
  enum class RunEnd { Tag, Control, End };
  enum class Name { Tag, Attribute };
  // Where a name stands in the text: [start, stop) before filtering, or the
  // tab or line feed that is the whole name.
  struct NameSpan {
    int start = -1;
    int stop = -1;
    int control = -1;
  };
  // Room for every tag and attribute name, and one character more.
  static constexpr int kShortName = 8;

  bool ReadRun(CCountedString& piece, RunEnd& end);
  NameSpan ScanName(Name which);
  CCountedString ReadName(Name which);
  // Into a string whose private buffer is reused when large enough.
  void ReadAttributeValueInto(CCountedString& value);
  // The name's characters as read (up to capacity) and its length.
  int NameInto(const NameSpan& span, char* out, int capacity) const;
  void ReadTag(MarkupItem& item);
  void ReadNumberValue(MarkupItem& item, int32_t defaultValue);
  void ReadColorValue(MarkupItem& item, COLORREF defaultValue);
  void ReadSizeAttributes(MarkupItem& item, int count, bool withMask);
  char At(int index) const;

  CCountedString text_;
  int pos_ = 0;
  int length_ = 0;
  COLORREF defaultText_;
  COLORREF defaultBackground_;
  bool failed_ = false;
};

}  // namespace sombrel
