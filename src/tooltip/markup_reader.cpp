#include "markup_reader.h"

#include <cstring>
#include <utility>

#include "markup_value.h"

// The reader looks at single bytes only. That is safe for the double-byte
// code pages too: their trail bytes are all 0x40 or above, so none of them
// can pass for one of the markup's delimiters (all below 0x40).

namespace sombrel {
namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kReturn = '\r';
constexpr char kBlank = ' ';
constexpr char kOpen = '<';
constexpr char kClose = '>';
constexpr char kEquals = '=';

bool IsControl(char c) { return c == kTab || c == kLineFeed; }
bool IsSkippedInTag(char c) { return c == kTab || c == kLineFeed || c == kReturn; }

enum class Filter { Text, Tag };

// Text drops carriage returns and halves "<<"; tag names and values drop
// tabs, line feeds and carriage returns.
template <typename Sink>
void Walk(const char* raw, int begin, int end, Filter filter, Sink sink) {
  for (int i = begin; i < end; ++i) {
    char c = raw[i];
    if (c == kReturn) continue;
    if (filter == Filter::Tag && IsControl(c)) continue;
    if (filter == Filter::Text && c == kOpen && i + 1 < end && raw[i + 1] == kOpen) ++i;
    sink(c);
  }
}

// Counted first and filled after, so a long piece costs one allocation
// rather than one per character; and none when `out` holds a private buffer
// large enough, as the layout's reused item does.
bool Collect(const char* raw, int begin, int end, Filter filter, CCountedString& out) {
  out.AssignText(nullptr, 0);
  if (begin < 0 || end <= begin) return true;
  int count = 0;
  Walk(raw, begin, end, filter, [&count](char) { ++count; });
  if (count == end - begin) return out.AssignText(raw + begin, count);
  char* buffer = out.GetBuffer(count);
  if (!buffer) return false;
  int at = 0;
  Walk(raw, begin, end, filter, [buffer, &at](char c) { buffer[at++] = c; });
  out.ReleaseBuffer(count);
  return true;
}

struct TagName {
  const char* name;
  MarkupKind kind;
};

const TagName kTags[] = {
    {"b", MarkupKind::Bold},
    {"i", MarkupKind::Italic},
    {"u", MarkupKind::Underline},
    {"s", MarkupKind::StrikeOut},
    {"br", MarkupKind::Break},
    {"t", MarkupKind::Tab},
    {"ct", MarkupKind::TextColor},
    {"cti", MarkupKind::TextColorIndex},
    {"cb", MarkupKind::BackColor},
    {"cbi", MarkupKind::BackColorIndex},
    {"al", MarkupKind::AlignLeft},
    {"al_l", MarkupKind::AlignLeft},
    {"al_c", MarkupKind::AlignCenter},
    {"al_r", MarkupKind::AlignRight},
    {"hr", MarkupKind::Rule},
    {"img", MarkupKind::Image},
    {"ilst", MarkupKind::ImageListItem},
    {"icon", MarkupKind::Icon},
    {"bmp", MarkupKind::Bitmap},
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The names are ASCII; folding only ASCII keeps a locale's own case rules
// (such as Turkish dotted and dotless i) from changing which tag is meant.
bool EqualsNoCase(const char* text, int length, const char* name) {
  int n = static_cast<int>(std::strlen(name));
  if (length != n) return false;
  for (int i = 0; i < n; ++i) {
    if (AsciiLower(text[i]) != name[i]) return false;
  }
  return true;
}

MarkupKind Lookup(const char* text, int length) {
  for (const TagName& tag : kTags) {
    if (EqualsNoCase(text, length, tag.name)) return tag.kind;
  }
  return MarkupKind::Unknown;
}

}  // namespace

CMarkupReader::CMarkupReader(const CCountedString& text, COLORREF defaultText,
                             COLORREF defaultBackground)
    : text_(text),
      length_(text_.length()),
      defaultText_(defaultText),
      defaultBackground_(defaultBackground) {}

char CMarkupReader::At(int index) const { return text_[index]; }

bool CMarkupReader::Next(MarkupItem& item) {
  // Every field starts afresh; the text's private buffer is kept for the
  // next piece.
  CCountedString text(std::move(item.text));
  item = MarkupItem();
  item.text = std::move(text);
  item.text.AssignText(nullptr, 0);
  if (failed_ || AtEnd()) return false;
  RunEnd end = RunEnd::End;
  if (!ReadRun(item.text, end)) {
    failed_ = true;
    return false;
  }
  if (!item.text.empty()) return true;
  switch (end) {
    case RunEnd::End:
      return false;  // nothing but carriage returns was left
    case RunEnd::Control:
      // The character is the whole tag. It must not go on to read a value:
      // value reading skips tabs and line feeds and would carry on into the
      // following text and swallow it up to the next '>'.
      item.kind = At(pos_) == kTab ? MarkupKind::Tab : MarkupKind::Break;
      item.number = 1;
      StepOver();
      return true;
    case RunEnd::Tag:
      ReadTag(item);
      return true;
  }
  return false;
}

bool CMarkupReader::ReadRun(CCountedString& piece, RunEnd& end) {
  const char* raw = text_.c_str();
  int start = pos_;
  int produced = 0;
  end = RunEnd::End;
  while (pos_ < length_) {
    char c = raw[pos_];
    if (IsControl(c)) {
      end = RunEnd::Control;
      break;
    }
    if (c == kReturn) {
      ++pos_;
      continue;
    }
    // A '<' that ends the text is an ordinary character.
    if (c == kOpen && pos_ + 1 < length_) {
      if (raw[pos_ + 1] != kOpen) {
        end = RunEnd::Tag;
        break;
      }
      ++pos_;
    }
    ++pos_;
    ++produced;
  }
  int stop = pos_;
  if (produced == 0) {
    piece.AssignText(nullptr, 0);
    if (end == RunEnd::Tag) ++pos_;
    return true;
  }
  if (!Collect(raw, start, stop, Filter::Text, piece)) {
    pos_ = start;
    return false;
  }
  return true;
}

CCountedString CMarkupReader::ReadTextRun() {
  CCountedString piece;
  RunEnd end;
  if (!ReadRun(piece, end)) failed_ = true;
  return piece;
}

CMarkupReader::NameSpan CMarkupReader::ScanName(Name which) {
  const char* raw = text_.c_str();
  NameSpan span;
  int& start = span.start;
  int& stop = span.stop;
  while (pos_ < length_) {
    char c = raw[pos_];
    if (start < 0) {
      if (c == kBlank || c == kReturn || (which == Name::Attribute && IsControl(c))) {
        ++pos_;
        continue;
      }
      if (IsControl(c)) {
        span.control = pos_;
        return span;
      }
    } else {
      if (IsSkippedInTag(c)) {
        ++pos_;
        continue;
      }
      if (c == kBlank) {
        stop = pos_++;
        break;
      }
    }
    if (c == kEquals || c == kClose) break;
    if (start < 0) start = pos_;
    ++pos_;
  }
  if (stop < 0) stop = pos_;
  return span;
}

CCountedString CMarkupReader::ReadName(Name which) {
  const NameSpan span = ScanName(which);
  if (span.control >= 0) return CCountedString(text_.c_str() + span.control, 1);
  CCountedString name;
  Collect(text_.c_str(), span.start, span.stop, Filter::Tag, name);
  return name;
}

int CMarkupReader::NameInto(const NameSpan& span, char* out, int capacity) const {
  if (span.control >= 0) {
    if (capacity > 0) out[0] = text_.c_str()[span.control];
    return 1;
  }
  int length = 0;
  if (span.start >= 0 && span.stop > span.start) {
    Walk(text_.c_str(), span.start, span.stop, Filter::Tag, [&](char c) {
      if (length < capacity) out[length] = c;
      ++length;
    });
  }
  return length;
}

CCountedString CMarkupReader::ReadTagName() { return ReadName(Name::Tag); }

CCountedString CMarkupReader::ReadAttributeName() { return ReadName(Name::Attribute); }

CCountedString CMarkupReader::ReadAttributeValue() {
  CCountedString value;
  ReadAttributeValueInto(value);
  return value;
}

void CMarkupReader::ReadAttributeValueInto(CCountedString& value) {
  const char* raw = text_.c_str();
  bool seenEquals = false;
  int start = -1;
  int stop = -1;
  while (pos_ < length_) {
    char c = raw[pos_];
    if (IsSkippedInTag(c)) {
      ++pos_;
      continue;
    }
    if (!seenEquals) {
      if (c == kBlank) {
        ++pos_;
        continue;
      }
      if (c != kEquals) {
        value.AssignText(nullptr, 0);
        return;
      }
      seenEquals = true;
      ++pos_;
      continue;
    }
    if (c == kClose) break;
    if (start < 0 && (c == kBlank || c == kEquals)) {
      ++pos_;
      continue;
    }
    if (c == kBlank) {
      stop = pos_++;
      break;
    }
    if (start < 0) start = pos_;
    ++pos_;
  }
  if (stop < 0) stop = pos_;
  Collect(raw, start, stop, Filter::Tag, value);
}

int32_t CMarkupReader::ReadNumber(int32_t defaultValue) {
  CCountedString value = ReadAttributeValue();
  return value.empty() ? defaultValue : MarkupToNumber(value.c_str(), value.length());
}

COLORREF CMarkupReader::ReadColor(COLORREF defaultValue) {
  CCountedString value = ReadAttributeValue();
  return value.empty() ? defaultValue : MarkupToColor(value.c_str(), value.length());
}

void CMarkupReader::SkipToTagEnd() {
  while (pos_ < length_) {
    char c = At(pos_);
    if (c == kClose || IsControl(c)) return;
    ++pos_;
  }
}

void CMarkupReader::StepOver() {
  if (pos_ < length_) ++pos_;
}

void CMarkupReader::ReadNumberValue(MarkupItem& item, int32_t defaultValue) {
  ReadAttributeValueInto(item.text);
  item.hasValue = !item.text.empty();
  item.number =
      item.hasValue ? MarkupToNumber(item.text.c_str(), item.text.length()) : defaultValue;
}

void CMarkupReader::ReadColorValue(MarkupItem& item, COLORREF defaultValue) {
  ReadAttributeValueInto(item.text);
  item.hasValue = !item.text.empty();
  COLORREF color =
      item.hasValue ? MarkupToColor(item.text.c_str(), item.text.length()) : defaultValue;
  item.number = static_cast<int32_t>(color);
}

// Every name is read, known or not, but only a known one has its value
// read: an unknown name followed by '=' leaves the later names empty.
void CMarkupReader::ReadSizeAttributes(MarkupItem& item, int count, bool withMask) {
  for (int i = 0; i < count; ++i) {
    char name[kShortName];
    const int length = NameInto(ScanName(Name::Attribute), name, kShortName);
    if (EqualsNoCase(name, length, "cx")) {
      item.cx = ReadNumber(0);
    } else if (EqualsNoCase(name, length, "cy")) {
      item.cy = ReadNumber(0);
    } else if (withMask && EqualsNoCase(name, length, "mask")) {
      item.hasMask = true;
      item.maskColor = static_cast<COLORREF>(ReadNumber(static_cast<int32_t>(kDefaultMask)));
    }
  }
}

void CMarkupReader::ReadTag(MarkupItem& item) {
  // Names are matched where they stand: a name longer than the buffer is
  // longer than any tag's and matches none.
  char name[kShortName];
  const NameSpan span = ScanName(Name::Tag);
  int length = NameInto(span, name, kShortName);
  if (span.control >= 0) {
    item.kind = name[0] == kTab ? MarkupKind::Tab : MarkupKind::Break;
    item.number = 1;
    StepOver();
    return;
  }
  const char* text = name;
  if (length > 0 && text[0] == '/') {
    item.closing = true;
    ++text;
    --length;
  }
  item.kind = Lookup(text, length);
  switch (item.kind) {
    case MarkupKind::Break:
    case MarkupKind::Tab:
      ReadNumberValue(item, 1);
      break;
    case MarkupKind::TextColor:
      ReadColorValue(item, defaultText_);
      break;
    case MarkupKind::BackColor:
      ReadColorValue(item, defaultBackground_);
      break;
    case MarkupKind::TextColorIndex:
      ReadNumberValue(item, 17);
      break;
    case MarkupKind::BackColorIndex:
      ReadNumberValue(item, 18);
      break;
    case MarkupKind::Rule:
      ReadNumberValue(item, 100);
      item.percent = item.hasValue && item.text[item.text.length() - 1] == '%';
      break;
    case MarkupKind::Image:
      ReadAttributeValueInto(item.text);
      item.hasValue = !item.text.empty();
      ReadSizeAttributes(item, 2, false);
      break;
    case MarkupKind::ImageListItem:
      ReadNumberValue(item, 0);
      break;
    case MarkupKind::Icon:
      ReadNumberValue(item, 0);
      ReadSizeAttributes(item, 2, false);
      break;
    case MarkupKind::Bitmap:
      ReadNumberValue(item, 0);
      ReadSizeAttributes(item, 3, true);
      break;
    default:
      break;
  }
  SkipToTagEnd();
  StepOver();
}

}  // namespace sombrel
