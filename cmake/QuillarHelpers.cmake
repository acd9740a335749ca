# Compiler flags shared by every target of the project.
add_library(quillar_options INTERFACE)
target_compile_options(quillar_options INTERFACE -Wall -Wextra -Wpedantic)
if(QUILLAR_WERROR)
  target_compile_options(quillar_options INTERFACE -Werror)
endif()
# GCC 12 reports std::variant and QString moves as maybe-uninitialized once they
# are inlined at -O2/-O3 (false positives); the debug builds keep the warning.
target_compile_options(quillar_options INTERFACE $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-maybe-uninitialized>)
if(QUILLAR_FUZZ)
  # Everything the harnesses reach is instrumented for the fuzzer's coverage.
  target_compile_options(quillar_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(quillar_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUILLAR_SANITIZE)
  target_compile_options(quillar_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillar_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
target_compile_definitions(quillar_options INTERFACE QT_NO_KEYWORDS)

# quillar_library(name [STATIC|SHARED|MODULE] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(quillar_library name)
  cmake_parse_arguments(ARG "STATIC;SHARED;MODULE" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "quillar_library(${name}): arguments it does not know: ${ARG_UNPARSED_ARGUMENTS} ${ARG_KEYWORDS_MISSING_VALUES}")
  endif()
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  elseif(ARG_MODULE)
    set(kind MODULE)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE quillar_options ${ARG_PRIVATE_LIBS})
  # Headers are included by their folder below the project root: "platform/basic/Variant.h".
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
endfunction()

# What a test's skip names when the machine forces it (tests/support/MachineSkip.h);
# any other skip fails the test (cmake/RunQtTest.cmake).
set(QUILLAR_MACHINE_SKIP_MARK "this machine: ")

# quillar_test(name SOURCES ... LIBS ... [TIMEOUT seconds])
# One executable per test class; every test runs headless in a fixed locale with its
# own registry hives and temporary folders (set through the environment), and
# fails when it skips for a reason that is not the machine's.
function(quillar_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR ARG_KEYWORDS_MISSING_VALUES OR NOT ARG_SOURCES)
    message(FATAL_ERROR "quillar_test(${name}): arguments it does not know, or no SOURCES: ${ARG_UNPARSED_ARGUMENTS} ${ARG_KEYWORDS_MISSING_VALUES}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quillar_options testsupport Qt6::Test ${ARG_LIBS})
  # A word among LIBS that names no target (a stale option) is refused once every
  # target is made (quillar_check_includes).
  string(REPLACE ";" "|" libs "${name}|${ARG_LIBS}")
  set_property(GLOBAL APPEND PROPERTY QUILLAR_TEST_LIBS "${libs}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_definitions(${name} PRIVATE
    QUILLAR_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    QUILLAR_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    QUILLAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUILLAR_MACHINE_SKIP_MARK="${QUILLAR_MACHINE_SKIP_MARK}")
  quillar_add_qt_test(${name} ${ARG_TIMEOUT} $<TARGET_FILE:${name}>)
  set(hives ${CMAKE_BINARY_DIR}/testhives/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;QUILLAR_MACHINE_HIVE=${hives}/machine.hive;QUILLAR_USER_HIVE=${hives}/user.hive;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# quillar_add_qt_test(name timeout command...): a ctest test that runs a Qt Test
# program through cmake/RunQtTest.cmake (its output kept in testlogs/<name>.log).
function(quillar_add_qt_test name timeout)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DLOG=${CMAKE_BINARY_DIR}/testlogs/${name}.log
      "-DMARK=${QUILLAR_MACHINE_SKIP_MARK}" -DTIMEOUT=${timeout}
      -P ${PROJECT_SOURCE_DIR}/cmake/RunQtTest.cmake -- ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
endfunction()

# quillar_after_tools(target tool...): `target` is built after each of the tools
# (the package engine, regsvr, the libraries a test registers or starts); a tool
# that is no target stops the configure.
function(quillar_after_tools target)
  add_dependencies(${target} ${ARGN})
endfunction()

# quillar_add_modules(folder...): adds the named sub-folders of the current folder,
# one module each, in the order given. A module without its CMakeLists.txt stops
# the configure, and so does a sub-folder holding sources that is not named: no
# module drops out of the build unseen.
function(quillar_add_modules)
  foreach(module ${ARGN})
    add_subdirectory(${module})
  endforeach()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} OR child IN_LIST ARGN)
      continue()
    endif()
    file(GLOB_RECURSE sources ${CMAKE_CURRENT_SOURCE_DIR}/${child}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${child}/*.c
      ${CMAKE_CURRENT_SOURCE_DIR}/${child}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${child}/*.ui
      ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
    if(sources)
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${child})
      message(FATAL_ERROR "${where} holds sources but is no module: name it in quillar_add_modules "
        "(${CMAKE_CURRENT_LIST_FILE}) and give it its CMakeLists.txt")
    endif()
  endforeach()
endfunction()
