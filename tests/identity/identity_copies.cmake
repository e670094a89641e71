cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE_DIR=<tree> -DHEADER=<identity header> -P identity_copies.cmake
# Looks for each identity of the header, in the spellings code would use, in
# every text file of the tree but the header, and names each file that holds
# one. User documentation (*.md) may name them in prose.
include(${SOURCE_DIR}/cmake/identity.cmake)

# The spellings: a class id by its first group in either case (its text and a
# GUID initializer both start with it), a key with single and with doubled
# backslashes, a window class or property name as it is, and the language
# modules' version as text, as resource numbers and as its high word in hex.
set(patterns "")
foreach(name SOMBREL_CLASS_ID SOMBREL_HOST_CATEGORY_ID)
  string(SUBSTRING "${${name}}" 1 8 first)
  string(TOLOWER "${first}" lower)
  list(APPEND patterns "${name}=${first}" "${name}=${lower}")
endforeach()
string(REPLACE "\\" "\\\\" doubled "${SOMBREL_HOST_PLUGINS_KEY}")
list(APPEND patterns "SOMBREL_HOST_PLUGINS_KEY=${SOMBREL_HOST_PLUGINS_KEY}" "SOMBREL_HOST_PLUGINS_KEY=${doubled}")
foreach(name IN LISTS SOMBREL_IDENTITY_NAMES)
  if(name MATCHES "_(CLASS|PROPERTY)$")
    list(APPEND patterns "${name}=${${name}}")
  endif()
endforeach()
set(v_major ${SOMBREL_LANGUAGE_MODULE_VERSION_MAJOR})
set(v_minor ${SOMBREL_LANGUAGE_MODULE_VERSION_MINOR})
math(EXPR v_high "(${v_major} << 16) | ${v_minor}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${v_high}" 2 -1 v_digits)
string(LENGTH "${v_digits}" v_length)
while(v_length LESS 8)
  string(PREPEND v_digits 0)
  math(EXPR v_length "${v_length} + 1")
endwhile()
set(v_numbers "${v_major}, ${v_minor}, ${SOMBREL_LANGUAGE_MODULE_VERSION_PATCH}, ${SOMBREL_LANGUAGE_MODULE_VERSION_TWEAK}")
string(REPLACE ", " "," v_tight "${v_numbers}")
list(APPEND patterns "language module version=${SOMBREL_LANGUAGE_MODULE_VERSION}"
  "language module version=${v_numbers}" "language module version=${v_tight}"
  "language module version=0x${v_digits}")

# The tree's files, without the build trees and the version control.
set(files "")
foreach(dir .ci bench cmake host include packaging scripts skins src tests)
  file(GLOB_RECURSE found LIST_DIRECTORIES false ${SOURCE_DIR}/${dir}/*)
  list(APPEND files ${found})
endforeach()
file(GLOB top LIST_DIRECTORIES false ${SOURCE_DIR}/*)
list(APPEND files ${top})
list(FILTER files EXCLUDE REGEX "\\.(png|ico|bmp|jpg|jpeg|gif|cur|md)$")
get_filename_component(header "${HEADER}" REALPATH)

set(copies 0)
foreach(file IN LISTS files)
  get_filename_component(real "${file}" REALPATH)
  if(real STREQUAL header)
    continue()
  endif()
  file(READ "${file}" content)
  foreach(pattern IN LISTS patterns)
    string(FIND "${pattern}" "=" split)
    string(SUBSTRING "${pattern}" 0 ${split} what)
    math(EXPR from "${split} + 1")
    string(SUBSTRING "${pattern}" ${from} -1 text)
    string(FIND "${content}" "${text}" at)
    if(at GREATER -1)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      message("${shown}: a copy of ${what} (\"${text}\"); take it from include/sombrel/identity.h")
      math(EXPR copies "${copies} + 1")
    endif()
  endforeach()
endforeach()
if(copies GREATER 0)
  message(FATAL_ERROR "identities typed outside include/sombrel/identity.h")
endif()
message("no identity is typed outside include/sombrel/identity.h")
