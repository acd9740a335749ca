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
file(STRINGS "${LOG}" skips REGEX "^SKIP   : ")
foreach(skip IN LISTS skips)
  string(FIND "${skip}" "${MARK}" at)
  if(at EQUAL -1)
    list(APPEND problems "skipped for no reason of the machine: ${skip}")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "\n  ${text}")
endif()
