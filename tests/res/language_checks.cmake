# The build's checks of a language file, run on faulty copies of the real
# ones: each must stop the build with a message that names the fault, and
# the files as they are must pass.
#   cmake -DSOURCE=<source dir> -DWORK=<scratch dir> -DACTIONS=<action facts> -P language_checks.cmake
cmake_minimum_required(VERSION 3.25)

set(lang ${SOURCE}/src/res/lang)
set(words ${SOURCE}/src/res/art/skins/graphite/words)
file(READ ${lang}/de.txt german)
file(READ ${lang}/en.txt english)
file(READ ${words}/de.txt german_drawn)
set(failures 0)

# check(name texts-content drawn-content expected-message-or-empty [reference-content])
function(check name texts drawn expected)
  set(dir ${WORK}/${name})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/texts.txt "${texts}")
  file(WRITE ${dir}/drawn.txt "${drawn}")
  set(reference ${lang}/en.txt)
  if(ARGC GREATER 4)
    set(reference ${dir}/reference.txt)
    file(WRITE ${reference} "${ARGV4}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTEXTS=${dir}/texts.txt -DREFERENCE=${reference} -DOUTPUT=${dir}/texts.h
            -DSKIN_WORDS=${dir}/drawn.txt -DACTIONS=${ACTIONS} -P ${lang}/texts.cmake
    RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  # (CMake wraps its messages)
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: refused a sound file: ${error}")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "${name}: passed, but should stop the build with \"${expected}\"")
  else()
    string(FIND "${error}" "${expected}" at)
    if(at LESS 0)
      message(SEND_ERROR "${name}: stopped the build, but not for \"${expected}\": ${error}")
    else()
      message(STATUS "${name}: refused as it should be")
    endif()
  endif()
endfunction()

function(replaced out content pattern replacement)
  string(REGEX REPLACE "${pattern}" "${replacement}" changed "${content}")
  if(changed STREQUAL content)
    message(FATAL_ERROR "the case ${out} changes nothing: ${pattern}")
  endif()
  set(${out} "${changed}" PARENT_SCOPE)
endfunction()

check(GermanAsItIs "${german}" "${german_drawn}" "")

# The English letters are the action table's, which the panel falls back
# on, and the key strings are the table's actions, no more and no fewer.
file(READ ${words}/en.txt english_drawn)
replaced(english_l "${english}" "IDS_KEY_LOG_OFF = L" "IDS_KEY_LOG_OFF = O")
replaced(english_l_drawn "${english_drawn}" "IDS_KEY_LOG_OFF = L" "IDS_KEY_LOG_OFF = O")
check(AnEnglishLetterThatIsNotTheTables "${english_l}" "${english_l_drawn}" "the action table's letter is L" "${english_l}")
replaced(english_z "${english}" "IDS_KEY_SWITCH_USER = W" "IDS_KEY_SWITCH_USER = W\nIDS_KEY_SLEEP = Z")
check(AKeyStringOfNoAction "${english_z}" "${english_drawn}" "IDS_KEY_SLEEP names no action" "${english_z}")
replaced(english_w "${english}" "IDS_KEY_SWITCH_USER = W\n" "")
check(AnActionWithoutItsKeyString "${english_w}" "${english_drawn}" "has no IDS_KEY_SWITCH_USER" "${english_w}")

# Restart on H, the letter of Herunterfahren (turn off).
replaced(texts "${german}" "IDS_KEY_RESTART = N" "IDS_KEY_RESTART = H")
replaced(drawn "${german_drawn}" "IDS_KEY_RESTART = N" "IDS_KEY_RESTART = H")
replaced(texts "${texts}" "(Computer neu starten) \\(N\\)" "\\1 (H)")
check(TwoActionsShareALetter "${texts}" "${drawn}" "the letter of IDS_KEY_TURN_OFF too")

# An empty letter is the English one: Restart left empty is R, which
# Hibernate (Ruhezustand) has in German.
replaced(texts "${german}" "IDS_KEY_RESTART = N" "IDS_KEY_RESTART =")
replaced(texts "${texts}" "(Computer neu starten) \\(N\\)" "\\1 (R)")
check(AnEmptyLetterIsTheEnglishOneAndClashes "${texts}" "${german_drawn}" "IDS_KEY_HIBERNATE is R, the letter of IDS_KEY_RESTART too")

foreach(letter "Ä" "AB" "a" "1")
  replaced(texts "${german}" "IDS_KEY_LOG_OFF = A" "IDS_KEY_LOG_OFF = ${letter}")
  check(NotOneKey${letter} "${texts}" "${german_drawn}" "IDS_KEY_LOG_OFF must be one capital letter A-Z")
endforeach()

# The English title of old, which names the product instead of the action.
replaced(texts "${english}" "<b>Turn Off \\(T\\)</b>" "<b>Sombrel (T)</b>")
check(ATipTitleThatDoesNotNameItsAction "${texts}" "" "IDS_TIP_TURN_OFF, \"Sombrel (T)\", must name the action")
replaced(texts "${german}" "<b>Ruhezustand \\(R\\)</b>" "<b>Ruhezustand (H)</b>")
check(ATipTitleWithAnotherLetter "${texts}" "${german_drawn}" "IDS_TIP_HIBERNATE, \"Ruhezustand (H)\"")
replaced(texts "${german}" "<b>Abmelden \\(A\\)</b><br>" "Abmelden (A)<br>")
check(ATipWithoutATitle "${texts}" "${german_drawn}" "IDS_TIP_LOG_OFF must start with its title in bold")

# The skin's pictures drawn before a letter changed: Graphite would show E
# on the button that P now chooses.
replaced(texts "${german}" "IDS_KEY_STAND_BY = E" "IDS_KEY_STAND_BY = P")
replaced(texts "${texts}" "<b>Energie sparen \\(E\\)</b>" "<b>Energie sparen (P)</b>")
check(ASkinDrawnWithAnotherLetter "${texts}" "${german_drawn}" "but Graphite's pictures show \"E\"")
replaced(drawn "${german_drawn}" "IDS_LABEL_RESTART = Neu starten" "IDS_LABEL_RESTART = Neustart")
check(ASkinDrawnWithAnotherWord "${german}" "${drawn}" "IDS_LABEL_RESTART is \"Neu starten\", but Graphite's pictures show \"Neustart\"")
replaced(drawn "${german_drawn}" "IDS_KEY_HIBERNATE = R\n" "")
check(ASkinWithoutALetter "${german}" "${drawn}" "IDS_KEY_HIBERNATE is not drawn")
