# Registers the test cases of one GoogleTest program with CTest as a few
# whole-process runs: run by CTest (through the program's include file, see
# ledsign_add_test) whenever the program is newer than the list it wrote.
#
# The program's cases, in its own order, are cut at suite boundaries into
# LEDSIGN_PARTS parts of about equal numbers of cases; each part is one CTest
# test "<program>.part<i>of<n>" (just "<program>" when it is the only one)
# that runs its suites in one process, so that
# cases meet in a process as they do in a whole run of the program. Cases
# matching one of the LEDSIGN_APART patterns (GoogleTest filter patterns: *
# and ?) each run as a test of their own under their own name and start
# first: they are the slow ones that would otherwise set the suite's wall time.
# Cases matching one of the LEDSIGN_SETUP patterns also run on their own; they
# prepare what the cases kept apart use (of any program: the CTest fixture
# "LedSignSetup"), so CTest runs them before every case kept apart and runs
# other parts beside them meanwhile, instead of having each case kept apart
# wait for the same preparation.
#
# Variables: LEDSIGN_PROGRAM (the test program), LEDSIGN_NAME (its name),
# LEDSIGN_WORKING_DIR, LEDSIGN_PARTS, LEDSIGN_APART and LEDSIGN_SETUP (lists),
# LEDSIGN_OUTPUT (the CTest file written).

# A GoogleTest filter pattern as an anchored regular expression.
function(ledsign_pattern_regex pattern out)
  string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

# A text as a CMake bracket argument.
function(ledsign_bracket text out)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

execute_process(
  COMMAND "${LEDSIGN_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${LEDSIGN_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${LEDSIGN_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${listing_errors}")
endif()

# suites: the suite names in order; cases_<index>: the full names of a suite's cases.
set(suites)
set(apart)
set(setup)
set(total 0)
set(suite_index -1)
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^[^ ].*\\.$")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    math(EXPR suite_index "${suite_index} + 1")
    list(APPEND suites "${suite}")
    set(cases_${suite_index})
  elseif(line MATCHES "^  +([^ ].*)$" AND suite_index GREATER_EQUAL 0)
    set(full "${suite}.${CMAKE_MATCH_1}")
    set(is_apart FALSE)
    foreach(pattern IN LISTS LEDSIGN_APART)
      ledsign_pattern_regex("${pattern}" regex)
      if(full MATCHES "${regex}")
        set(is_apart TRUE)
      endif()
    endforeach()
    set(is_setup FALSE)
    foreach(pattern IN LISTS LEDSIGN_SETUP)
      ledsign_pattern_regex("${pattern}" regex)
      if(full MATCHES "${regex}")
        set(is_setup TRUE)
      endif()
    endforeach()
    if(is_setup)
      list(APPEND setup "${full}")
    elseif(is_apart)
      list(APPEND apart "${full}")
    else()
      list(APPEND cases_${suite_index} "${full}")
      math(EXPR total "${total} + 1")
    endif()
  endif()
endforeach()

set(script "# Written by LedSignTestParts.cmake from ${LEDSIGN_PROGRAM} --gtest_list_tests.\n")
# Every part runs its cases without the passing ones' output: what is shown
# is what failed, named by GoogleTest, and a crash names the case it ended in.
set(environment "QT_QPA_PLATFORM=offscreen;GTEST_BRIEF=1")

# The set-up cases: one process each, before every case kept apart.
foreach(full IN LISTS setup)
  ledsign_bracket("${full}" name)
  ledsign_bracket("--gtest_filter=${full}" filter)
  string(APPEND script
    "add_test(${name} [==[${LEDSIGN_PROGRAM}]==] ${filter})\n"
    "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY [==[${LEDSIGN_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${environment}]==] COST 20000 FIXTURES_SETUP LedSignSetup)\n")
endforeach()

# The cases kept apart: started first (after the set-up cases), one process each.
foreach(full IN LISTS apart)
  ledsign_bracket("${full}" name)
  ledsign_bracket("--gtest_filter=${full}" filter)
  string(APPEND script
    "add_test(${name} [==[${LEDSIGN_PROGRAM}]==] ${filter})\n"
    "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY [==[${LEDSIGN_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${environment}]==] COST 10000 FIXTURES_REQUIRED LedSignSetup)\n")
endforeach()

# The other cases, cut at suite boundaries into parts of about equal size:
# a suite goes into the next part when more than half of it would lie beyond
# the current part's share of the cases still to place.
set(shards ${LEDSIGN_PARTS})
if(total LESS shards)
  set(shards ${total})
endif()
set(negative "")
set(excluded ${apart} ${setup})
if(excluded)
  list(JOIN excluded ":" negative)
  set(negative "-${negative}")
endif()
list(LENGTH suites suite_count)
set(part_filters)
set(part_costs)
set(part_suites)
set(part_cases 0)
set(done 0)
set(boundary ${total})
if(shards GREATER 0)
  math(EXPR boundary "${total} / ${shards}")
endif()
set(index 0)
while(index LESS suite_count)
  list(GET suites ${index} suite)
  list(LENGTH cases_${index} count)
  math(EXPR index "${index} + 1")
  if(count EQUAL 0)
    continue()
  endif()
  list(LENGTH part_filters closed)
  math(EXPR middle "${done} + ${count} / 2")
  math(EXPR last_part "${shards} - 1")
  if(part_suites AND middle GREATER boundary AND closed LESS last_part)
    list(JOIN part_suites ":" positive)
    list(APPEND part_filters "${positive}")
    list(APPEND part_costs ${part_cases})
    set(part_suites)
    set(part_cases 0)
    math(EXPR boundary "${done} + (${total} - ${done}) / (${shards} - ${closed} - 1)")
  endif()
  list(APPEND part_suites "${suite}.*")
  math(EXPR part_cases "${part_cases} + ${count}")
  math(EXPR done "${done} + ${count}")
endwhile()
if(part_suites)
  list(JOIN part_suites ":" positive)
  list(APPEND part_filters "${positive}")
  list(APPEND part_costs ${part_cases})
endif()

list(LENGTH part_filters parts)
set(part 0)
foreach(positive cost IN ZIP_LISTS part_filters part_costs)
  math(EXPR part "${part} + 1")
  if(parts EQUAL 1)
    ledsign_bracket("${LEDSIGN_NAME}" name)
  else()
    ledsign_bracket("${LEDSIGN_NAME}.part${part}of${parts}" name)
  endif()
  ledsign_bracket("--gtest_filter=${positive}${negative}" filter)
  string(APPEND script
    "add_test(${name} [==[${LEDSIGN_PROGRAM}]==] ${filter})\n"
    "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY [==[${LEDSIGN_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${environment}]==] COST ${cost})\n")
endforeach()

file(WRITE "${LEDSIGN_OUTPUT}" "${script}")
