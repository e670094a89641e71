/* Who Sombrel is to Windows, to the launch bar and to its installer. Each
   name and number is written here and nowhere else: the code and the tests
   include this file, the resource script includes it, and CMake reads its
   "#define SOMBREL_... value" lines for the installer's sources and the
   package tests (so each stays one line: a quoted text or a number). The
   identity_copies test fails when one of them is typed anywhere else.

   C, C++ and the resource compiler all read this file. */
#ifndef SOMBREL_IDENTITY_H
#define SOMBREL_IDENTITY_H

/* The button's COM class: the only class the library serves; hosts and
   installers create and register the button by it. */
#define SOMBREL_CLASS_ID "{76E81AEA-3C5B-4CCA-BA26-9630E69AB5AE}"
/* The launch bar's component category of plug-ins (the host's, not ours:
   registration records the class as implementing it). */
#define SOMBREL_HOST_CATEGORY_ID "{49E86696-EAA6-45A2-9480-C78C013B9713}"
/* The name registration writes for the class and under the host's key. */
#define SOMBREL_DISPLAY_NAME "Sombrel"
/* Under HKEY_LOCAL_MACHINE: the launch bar's plug-ins, one subkey each,
   named by class id, with an empty "Langs" subkey. */
#define SOMBREL_HOST_PLUGINS_KEY "Software\\Ostrel Software\\Wendrik\\plugins"

/* The file version of a language module that a host may hand the button.
   It stays the same from release to release: the button takes texts and
   templates only from a module of exactly this version, and every module
   the build makes carries it. */
#define SOMBREL_LANGUAGE_MODULE_VERSION_MAJOR 1
#define SOMBREL_LANGUAGE_MODULE_VERSION_MINOR 3
#define SOMBREL_LANGUAGE_MODULE_VERSION_PATCH 0
#define SOMBREL_LANGUAGE_MODULE_VERSION_TWEAK 0

/* Window classes and the window properties that bind each to its object. */
#define SOMBREL_PNG_BUTTON_CLASS "QEL_PNGBUTTON"
#define SOMBREL_PNG_BUTTON_PROPERTY "qelpngbtn_this"
#define SOMBREL_HOT_KEY_CLASS "QELHOTKEY_CLASS"
#define SOMBREL_HOT_KEY_PROPERTY "qelhotkey_this"
#define SOMBREL_TOOLTIP_CLASS "QEL_RICHTOOLTIP"
#define SOMBREL_TOOLTIP_PROPERTY "qelrichtip_this"
#define SOMBREL_COUNTDOWN_CLASS "QEL_COUNTDOWN"
#define SOMBREL_COUNTDOWN_PROPERTY "qelcountdown_this"
/* The demo launch bar's own window (host/), which the end-to-end test finds. */
#define SOMBREL_DEMO_BAR_CLASS "QelBarDemoWindow"

/* Derived forms, for the places that need the same facts spelled otherwise. */
#define SOMBREL_IDENTITY_TEXT_(x) #x
#define SOMBREL_IDENTITY_TEXT(x) SOMBREL_IDENTITY_TEXT_(x)
/* The version as dotted text, for a version resource's texts. */
#define SOMBREL_LANGUAGE_MODULE_VERSION_TEXT                       \
  SOMBREL_IDENTITY_TEXT(SOMBREL_LANGUAGE_MODULE_VERSION_MAJOR)     \
  "." SOMBREL_IDENTITY_TEXT(SOMBREL_LANGUAGE_MODULE_VERSION_MINOR) \
  "." SOMBREL_IDENTITY_TEXT(SOMBREL_LANGUAGE_MODULE_VERSION_PATCH) \
  "." SOMBREL_IDENTITY_TEXT(SOMBREL_LANGUAGE_MODULE_VERSION_TWEAK)
/* The two halves of VS_FIXEDFILEINFO's file version. */
#define SOMBREL_LANGUAGE_MODULE_VERSION_MS \
  ((SOMBREL_LANGUAGE_MODULE_VERSION_MAJOR << 16) | SOMBREL_LANGUAGE_MODULE_VERSION_MINOR)
#define SOMBREL_LANGUAGE_MODULE_VERSION_LS \
  ((SOMBREL_LANGUAGE_MODULE_VERSION_PATCH << 16) | SOMBREL_LANGUAGE_MODULE_VERSION_TWEAK)

#if defined(__cplusplus) && !defined(RC_INVOKED)
#include <guiddef.h>

namespace sombrel {
namespace identity_detail {

constexpr int HexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : -1;
}

constexpr unsigned long HexField(const char* text, int from, int digits) {
  unsigned long value = 0;
  for (int i = 0; i < digits; ++i) value = value * 16 + static_cast<unsigned long>(HexDigit(text[from + i]));
  return value;
}

}  // namespace identity_detail

// Whether text is a class id in registry form: "{8-4-4-4-12}" of hexadecimal
// digits, nothing after the brace.
constexpr bool IsGuidText(const char* text) {
  for (int i = 0; i < 38; ++i) {
    const char c = text[i];
    if (c == '\0') return false;
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    const bool ok = i == 0 ? c == '{' : i == 37 ? c == '}' : dash ? c == '-' : identity_detail::HexDigit(c) >= 0;
    if (!ok) return false;
  }
  return text[38] == '\0';
}

// The GUID that a registry-form text names (see IsGuidText).
constexpr GUID GuidFromText(const char* text) {
  using identity_detail::HexField;
  return GUID{HexField(text, 1, 8),
              static_cast<unsigned short>(HexField(text, 10, 4)),
              static_cast<unsigned short>(HexField(text, 15, 4)),
              {static_cast<unsigned char>(HexField(text, 20, 2)), static_cast<unsigned char>(HexField(text, 22, 2)),
               static_cast<unsigned char>(HexField(text, 25, 2)), static_cast<unsigned char>(HexField(text, 27, 2)),
               static_cast<unsigned char>(HexField(text, 29, 2)), static_cast<unsigned char>(HexField(text, 31, 2)),
               static_cast<unsigned char>(HexField(text, 33, 2)), static_cast<unsigned char>(HexField(text, 35, 2))}};
}

static_assert(IsGuidText(SOMBREL_CLASS_ID), "SOMBREL_CLASS_ID is a class id in registry form");
static_assert(IsGuidText(SOMBREL_HOST_CATEGORY_ID), "SOMBREL_HOST_CATEGORY_ID is a class id in registry form");

}  // namespace sombrel
#endif

#endif /* SOMBREL_IDENTITY_H */
