# Runs the tests of PROGRAM that hold a system call (those that begin with
# KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD in SOURCES, files apart by "|") under
# PRELOAD imitating the kernel VERSION, and fails unless every one of them
# skips saying which kernel feature is missing, without hanging.
set(names)
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(source IN LISTS SOURCES)
  file(READ "${source}" text)
  string(REGEX MATCHALL "TEST_F\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\) {\n  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD\\(\\)"
         found "${text}")
  foreach(test IN LISTS found)
    string(REGEX REPLACE "TEST_F\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\).*" "\\1.\\2" name "${test}")
    list(APPEND names "${name}")
  endforeach()
endforeach()
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no test that holds a system call found in ${SOURCES}")
endif()
list(JOIN names ":" filter)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} KELO_IMITATED_KERNEL=${VERSION}
          ${PROGRAM} --gtest_filter=${filter}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 600)
if(VERSION STREQUAL "4.19")
  set(why "the kernel refuses seccomp's user notification")
else()
  set(why "the kernel refuses to let a held system call go on")
endif()
string(FIND "${out}" "[  SKIPPED ] ${count} test" skipped)
string(FIND "${out}" "${why}" said)
if(NOT rc EQUAL 0 OR skipped EQUAL -1 OR said EQUAL -1)
  message(FATAL_ERROR "Under an imitated kernel ${VERSION}, ${count} tests should have skipped "
                      "saying \"${why}\" (exit status ${rc}):\n${out}\n${err}")
endif()
list(JOIN names ", " listed)
message(STATUS "${count} test(s) skipped under an imitated kernel ${VERSION}: ${listed}")
