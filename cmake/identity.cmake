# The plug-in's identities (class id, the host's key and category, the
# language modules' version, window class names) for CMake's own users: the
# installer's sources and the package tests. They are read from the one header
# that the code and the resource script include, so nothing is typed twice.
#
# Sets, for every "#define SOMBREL_NAME value" line of the header whose value
# is a quoted text or a number, SOMBREL_NAME to the value (a text unquoted and
# unescaped: "a\\b" becomes a\b); SOMBREL_IDENTITY_NAMES to those names; and
# SOMBREL_LANGUAGE_MODULE_VERSION to the dotted version.

set(SOMBREL_IDENTITY_HEADER ${CMAKE_CURRENT_LIST_DIR}/../include/sombrel/identity.h)
cmake_path(NORMAL_PATH SOMBREL_IDENTITY_HEADER)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SOMBREL_IDENTITY_HEADER})
endif()

function(sombrel_read_identity header)
  file(STRINGS ${header} lines REGEX "^#define SOMBREL_[A-Z0-9_]+ ")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#define (SOMBREL_[A-Z0-9_]+) +\"([^\"]*)\"$")
      string(REPLACE "\\\\" "\\" value "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^#define (SOMBREL_[A-Z0-9_]+) +([0-9]+)$")
      set(value ${CMAKE_MATCH_2})
    else()
      continue()
    endif()
    set(${CMAKE_MATCH_1} "${value}" PARENT_SCOPE)
    set(${CMAKE_MATCH_1} "${value}")
    list(APPEND names ${CMAKE_MATCH_1})
  endforeach()
  foreach(needed SOMBREL_CLASS_ID SOMBREL_HOST_CATEGORY_ID SOMBREL_DISPLAY_NAME SOMBREL_HOST_PLUGINS_KEY
                 SOMBREL_LANGUAGE_MODULE_VERSION_MAJOR SOMBREL_LANGUAGE_MODULE_VERSION_MINOR
                 SOMBREL_LANGUAGE_MODULE_VERSION_PATCH SOMBREL_LANGUAGE_MODULE_VERSION_TWEAK)
    if(NOT needed IN_LIST names)
      message(FATAL_ERROR "${header}: no line \"#define ${needed} <text or number>\"")
    endif()
  endforeach()
  set(SOMBREL_LANGUAGE_MODULE_VERSION
    "${SOMBREL_LANGUAGE_MODULE_VERSION_MAJOR}.${SOMBREL_LANGUAGE_MODULE_VERSION_MINOR}.${SOMBREL_LANGUAGE_MODULE_VERSION_PATCH}.${SOMBREL_LANGUAGE_MODULE_VERSION_TWEAK}"
    PARENT_SCOPE)
  set(SOMBREL_IDENTITY_NAMES ${names} PARENT_SCOPE)
endfunction()

sombrel_read_identity(${SOMBREL_IDENTITY_HEADER})
