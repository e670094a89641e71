# Writes the facts of the action table that scripts and CMake need, read
# from the table itself, so that nothing outside it retypes them:
#   cmake -DOUTPUT=action_facts.txt -P src/power/action_facts.cmake
# One fact a line, words split by blanks:
#   mask <hex>             the actions' flags together
#   count <n>              how many actions there are
#   columns <n>            the built-in skin's icon sheet's columns
#   action <flag> <skin key> <text name> <letter> <sheet column>
#                          one per action, in the table's order; the text
#                          name is what its strings are called after
#                          (LOG_OFF: IDS_LABEL_LOG_OFF, IDS_KEY_LOG_OFF, ...)
#   button <skin key>      every skin key, in a skin file's order
# A row it cannot read stops it: the scripts must not work from less than
# the table says. tests/power checks the facts against the compiled table.

cmake_minimum_required(VERSION 3.25)
set(header "${CMAKE_CURRENT_LIST_DIR}/include/power/shutdown_action.h")
if(NOT DEFINED OUTPUT)
  message(FATAL_ERROR "action_facts.cmake: give -DOUTPUT=<file>")
endif()
file(READ "${header}" text)

# The flags' values, from the enum.
string(REGEX MATCHALL "\n  k[A-Za-z]+ = 0x[0-9A-Fa-f]+," values "${text}")
foreach(value IN LISTS values)
  string(REGEX MATCH "k([A-Za-z]+) = (0x[0-9A-Fa-f]+)" _ "${value}")
  set(FLAG_k${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

string(FIND "${text}" "kActionTable[] = {" start)
if(start LESS 0)
  message(FATAL_ERROR "${header}: no kActionTable")
endif()
string(SUBSTRING "${text}" ${start} -1 table)
string(FIND "${table}" "\n};" end)
string(SUBSTRING "${table}" 0 ${end} table)
# One piece per row.
string(REPLACE "ActionRow(k" ";ActionRow(k" rows "${table}")
list(POP_FRONT rows)

set(out "# Made from src/power/include/power/shutdown_action.h by src/power/action_facts.cmake; do not edit.\n")
set(actions "")
set(mask 0)
set(count 0)
set(columns 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^ActionRow\\((k[A-Za-z]+)\\)")
    message(FATAL_ERROR "${header}: a row of kActionTable that does not start with ActionRow(kFlag)")
  endif()
  set(flag "${FLAG_${CMAKE_MATCH_1}}")
  if(flag STREQUAL "")
    message(FATAL_ERROR "${header}: ${CMAKE_MATCH_1} has no value in ShutdownAction")
  endif()
  if(NOT row MATCHES "\\.Question\\(")
    continue()
  endif()
  if(NOT row MATCHES "\\.Button\\(\"([A-Za-z]+)\", IDS_LABEL_([A-Z_]+),")
    message(FATAL_ERROR "${header}: the action ${flag} has no .Button(\"Key\", IDS_LABEL_NAME, ...)")
  endif()
  set(key "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(NOT row MATCHES "\\.Key\\('([A-Z])'")
    message(FATAL_ERROR "${header}: the action ${key} has no .Key('X', ...)")
  endif()
  set(letter "${CMAKE_MATCH_1}")
  if(NOT row MATCHES "\\.SheetColumn\\(([0-9]+)\\)")
    message(FATAL_ERROR "${header}: the action ${key} has no .SheetColumn(n)")
  endif()
  set(column "${CMAKE_MATCH_1}")
  math(EXPR mask "${mask} | ${flag}")
  math(EXPR count "${count} + 1")
  if(column GREATER_EQUAL columns)
    math(EXPR columns "${column} + 1")
  endif()
  math(EXPR flag "${flag}" OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND actions "action ${flag} ${key} ${name} ${letter} ${column}\n")
endforeach()
if(NOT columns EQUAL count)
  message(FATAL_ERROR "${header}: ${count} actions but ${columns} sheet columns")
endif()
math(EXPR mask "${mask}" OUTPUT_FORMAT HEXADECIMAL)
string(APPEND out "mask ${mask}\ncount ${count}\ncolumns ${columns}\n${actions}")

# A skin file's order: its list of flags, each a row with a skin key.
if(NOT text MATCHES "kSkinFileOrderFlags\\[\\] = {([^}]*)}")
  message(FATAL_ERROR "${header}: no kSkinFileOrderFlags")
endif()
string(REGEX MATCHALL "k[A-Za-z]+" order "${CMAKE_MATCH_1}")
foreach(flag IN LISTS order)
  string(FIND "${table}" "ActionRow(${flag})" at)
  if(at LESS 0)
    message(FATAL_ERROR "${header}: ${flag} is in a skin file's order without a row")
  endif()
  string(LENGTH "ActionRow(${flag})" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${table}" ${at} -1 rest)
  string(FIND "${rest}" "ActionRow(" next)
  if(next GREATER_EQUAL 0)
    string(SUBSTRING "${rest}" 0 ${next} rest)
  endif()
  if(NOT rest MATCHES "\\.Button\\(\"([A-Za-z]+)\"")
    message(FATAL_ERROR "${header}: ${flag} is in a skin file's order without a .Button")
  endif()
  string(APPEND out "button ${CMAKE_MATCH_1}\n")
endforeach()

file(WRITE "${OUTPUT}.tmp" "${out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
