# cmake -DLOG=<file> -DMARK=<text> -DTIMEOUT=<seconds> -P RunQtTest.cmake -- <program> [argument...]
#
# Runs one Qt Test program for ctest and prints what it printed. The test fails
# when the program fails and also when a test function skipped for a reason that
# is not the machine's: a skip is not a pass. A skip the machine forces (no root,
# no second file system) names it with MARK (tests/support/MachineSkip.h); a
# prerequisite the project builds or installs (scripts/deps) never skips.
set(command)
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${i}}")
    list(APPEND command "${argument}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(NOT command OR NOT LOG OR NOT MARK OR NOT TIMEOUT)
  message(FATAL_ERROR "RunQtTest.cmake: LOG, MARK, TIMEOUT and a program after -- are needed")
endif()

get_filename_component(folder "${LOG}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# Ended a little before ctest would end this script, so that the program does not
# outlive it.
math(EXPR own_timeout "${TIMEOUT} - 10")
execute_process(COMMAND ${command} OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}"
  RESULT_VARIABLE result TIMEOUT ${own_timeout})
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${LOG}")

set(problems)
if(NOT result STREQUAL "0")
  list(APPEND problems "the program ended with: ${result}")
endif()
set(machine_skipped FALSE)
file(STRINGS "${LOG}" skips REGEX "^SKIP   : ")
foreach(skip IN LISTS skips)
  string(FIND "${skip}" "${MARK}" at)
  if(at EQUAL -1)
    list(APPEND problems "skipped for no reason of the machine: ${skip}")
  else()
    set(machine_skipped TRUE)
  endif()
endforeach()
# A check that did not hold is no pass, whether it was expected to fail or listed
# as one to pass over.
file(STRINGS "${LOG}" unheld REGEX "^(XFAIL|BFAIL|BPASS|BXFAIL|BXPASS) *: ")
foreach(line IN LISTS unheld)
  list(APPEND problems "a check that did not hold counted as passed: ${line}")
endforeach()
# The program ran to its end: Qt Test prints a class's totals after its last
# function. A program that ends well before that (it exited in a function, it
# printed nothing) ran less than it holds.
file(STRINGS "${LOG}" starts REGEX "^\\*+ Start testing of ")
file(STRINGS "${LOG}" totals REGEX "^Totals: ")
list(LENGTH starts started)
list(LENGTH totals finished)
if(started EQUAL 0 OR NOT started EQUAL finished)
  list(APPEND problems "the program started ${started} test classes and finished ${finished}: it ended before its run did")
endif()
foreach(line IN LISTS totals)
  if(NOT line MATCHES "^Totals: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped, 0 blacklisted")
    list(APPEND problems "blacklisted functions counted as passed: ${line}")
  endif()
endforeach()
# At least one test function ran and passed (initTestCase and cleanupTestCase run
# in a class that has none), unless this machine could run none of them.
file(STRINGS "${LOG}" passes REGEX "^PASS   : ")
list(FILTER passes EXCLUDE REGEX "::(initTestCase|cleanupTestCase)\\(\\)$")
if(NOT passes AND NOT machine_skipped)
  list(APPEND problems "the program ran no test function")
endif()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "\n  ${text}")
endif()
