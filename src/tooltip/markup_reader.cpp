#include "tooltip/markup_reader.h"

#include <cstring>
#include <utility>

#include "tooltip/markup_value.h"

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
// rather than one per character.
bool Collect(const char* raw, int begin, int end, Filter filter, CCountedString& out) {
  out.MakeEmpty();
  if (begin < 0 || end <= begin) return true;
  int count = 0;
  Walk(raw, begin, end, filter, [&count](char) { ++count; });
  if (count == end - begin) return out.AssignText(raw + begin, count);
  CCountedString fresh;
  char* buffer = fresh.GetBuffer(count);
  if (!buffer) return false;
  int at = 0;
  Walk(raw, begin, end, filter, [buffer, &at](char c) { buffer[at++] = c; });
  fresh.ReleaseBuffer(count);
  out = std::move(fresh);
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
  item = MarkupItem();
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
    piece.MakeEmpty();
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

CCountedString CMarkupReader::ReadName(Name which) {
  const char* raw = text_.c_str();
  int start = -1;
  int stop = -1;
  while (pos_ < length_) {
    char c = raw[pos_];
    if (start < 0) {
      if (c == kBlank || c == kReturn || (which == Name::Attribute && IsControl(c))) {
        ++pos_;
        continue;
      }
      if (IsControl(c)) return CCountedString(raw + pos_, 1);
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
  CCountedString name;
  Collect(raw, start, stop, Filter::Tag, name);
  return name;
}

CCountedString CMarkupReader::ReadTagName() { return ReadName(Name::Tag); }

CCountedString CMarkupReader::ReadAttributeName() { return ReadName(Name::Attribute); }

CCountedString CMarkupReader::ReadAttributeValue() {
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
      if (c != kEquals) return CCountedString();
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
  CCountedString value;
  Collect(raw, start, stop, Filter::Tag, value);
  return value;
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
  item.text = ReadAttributeValue();
  item.hasValue = !item.text.empty();
  item.number =
      item.hasValue ? MarkupToNumber(item.text.c_str(), item.text.length()) : defaultValue;
}

void CMarkupReader::ReadColorValue(MarkupItem& item, COLORREF defaultValue) {
  item.text = ReadAttributeValue();
  item.hasValue = !item.text.empty();
  COLORREF color =
      item.hasValue ? MarkupToColor(item.text.c_str(), item.text.length()) : defaultValue;
  item.number = static_cast<int32_t>(color);
}

// Every name is read, known or not, but only a known one has its value
// read: an unknown name followed by '=' leaves the later names empty.
void CMarkupReader::ReadSizeAttributes(MarkupItem& item, int count, bool withMask) {
  for (int i = 0; i < count; ++i) {
    CCountedString name = ReadAttributeName();
    if (EqualsNoCase(name.c_str(), name.length(), "cx")) {
      item.cx = ReadNumber(0);
    } else if (EqualsNoCase(name.c_str(), name.length(), "cy")) {
      item.cy = ReadNumber(0);
    } else if (withMask && EqualsNoCase(name.c_str(), name.length(), "mask")) {
      item.hasMask = true;
      item.maskColor = static_cast<COLORREF>(ReadNumber(static_cast<int32_t>(kDefaultMask)));
    }
  }
}

void CMarkupReader::ReadTag(MarkupItem& item) {
  CCountedString name = ReadTagName();
  if (name.length() == 1 && IsControl(name[0])) {
    item.kind = name[0] == kTab ? MarkupKind::Tab : MarkupKind::Break;
    item.number = 1;
    StepOver();
    return;
  }
  const char* text = name.c_str();
  int length = name.length();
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
      item.text = ReadAttributeValue();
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
