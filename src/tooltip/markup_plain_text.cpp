#include "tooltip/markup_plain_text.h"

#include <windows.h>

#include "markup_reader.h"

namespace sombrel {
namespace {

// Appends to a bounded text, keeping one blank at most between words.
class PlainText {
 public:
  PlainText(char* out, int size) : out_(out), size_(size) { out_[0] = '\0'; }

  void Add(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == '\n') {
        Separate();
      } else {
        Put(c);
      }
    }
  }
  void Separate() { pendingBlank_ = used_ > 0; }

  // A cut must not leave half of a double-byte character at the end.
  void Finish() {
    if (!full_) return;
    int i = 0;
    while (i < used_) {
      const bool pair = ::IsDBCSLeadByte(static_cast<BYTE>(out_[i])) != 0;
      if (pair && i + 1 >= used_) break;
      i += pair ? 2 : 1;
    }
    used_ = i;
    out_[used_] = '\0';
  }

 private:
  void Put(char c) {
    // Once something did not fit, nothing after it may: the text is cut.
    const int needed = pendingBlank_ ? 2 : 1;
    if (full_ || used_ + needed >= size_) {
      full_ = true;
      return;
    }
    if (pendingBlank_) out_[used_++] = ' ';
    pendingBlank_ = false;
    out_[used_++] = c;
    out_[used_] = '\0';
  }

  char* out_;
  int size_;
  int used_ = 0;
  bool pendingBlank_ = false;
  bool full_ = false;
};

}  // namespace

void MarkupPlainText(const char* markup, char* out, int size) {
  if (!out || size <= 0) return;
  PlainText plain(out, size);
  CMarkupReader reader{CCountedString(markup)};
  MarkupItem item;
  while (reader.Next(item)) {
    switch (item.kind) {
      case MarkupKind::Text:
        plain.Add(item.text.c_str(), item.text.length());
        break;
      case MarkupKind::Break:
      case MarkupKind::Tab:
      case MarkupKind::Rule:
        plain.Separate();
        break;
      default:
        break;
    }
  }
  plain.Finish();
}

}  // namespace sombrel
