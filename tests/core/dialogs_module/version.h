/* The library's own resources as a language module of version 1.3.0.0. */
#define SOMBREL_VERSION_MAJOR 1
#define SOMBREL_VERSION_MINOR 3
#define SOMBREL_VERSION_PATCH 0
#define SOMBREL_VERSION_TWEAK 0
#define SOMBREL_VERSION_TEXT "1.3.0.0"
