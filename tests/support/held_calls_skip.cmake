# Runs the tests of PROGRAM that hold a system call (those, of a fixture or
# not, that begin with KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD in SOURCES, files
# apart by "|") and fails unless every one of them skips, without hanging, saying why:
# - VERSION 4.19 or 5.4: under PRELOAD imitating a kernel of that version,
#   saying which kernel feature is missing. Only where the kernel here has
#   what the imitation takes away (the listener for 4.19, the reply that
#   lets a held call go on as well for 5.4), as VERDICT tells; elsewhere
#   the tests must still skip, and this test is skipped saying why.
# - VERSION here: on the kernel as it is, saying EXPECTED.
# LAUNCHER (its words apart by "|") runs the programs, as on a kernel
# without the listener (support/without_listener.cpp).
string(REPLACE "|" ";" SOURCES "${SOURCES}")
string(REPLACE "|" ";" LAUNCHER "${LAUNCHER}")
set(run_by)
if(LAUNCHER)
  string(REPLACE ";" " " run_by " as run by ${LAUNCHER}")
endif()
set(names)
foreach(source IN LISTS SOURCES)
  file(READ "${source}" text)
  string(REGEX MATCHALL "TEST(_F)?\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\) {\n  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD\\(\\)"
         found "${text}")
  foreach(test IN LISTS found)
    string(REGEX REPLACE "TEST(_F)?\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\).*" "\\2.\\3" name "${test}")
    list(APPEND names "${name}")
  endforeach()
endforeach()
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no test that holds a system call found in ${SOURCES}")
endif()
list(JOIN names ":" filter)

# What the kernel here has, as the tests' own child finds it.
# The reasons give the system's words for an error: in English here.
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${LAUNCHER} ${VERDICT} OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict_err
                RESULT_VARIABLE verdict_rc TIMEOUT 600)
if(verdict_rc EQUAL 77)
  message(STATUS "held_calls_skip: no such kernel here: ${verdict_err}")
  return()
elseif(NOT verdict_rc EQUAL 0)
  message(FATAL_ERROR "${LAUNCHER} ${VERDICT} ended with ${verdict_rc}:\n${verdict}\n${verdict_err}")
endif()
if(verdict STREQUAL "")
  set(has "reply")
elseif(verdict MATCHES "SECCOMP_USER_NOTIF_FLAG_CONTINUE")
  set(has "listener")
else()
  set(has "nothing")
endif()

set(preload)
set(imitates TRUE)
if(VERSION STREQUAL "here")
  set(under "the kernel here")
  set(why "${EXPECTED}")
  if(has STREQUAL "reply")
    message(FATAL_ERROR "system calls can be held${run_by}, which was to take the listener away")
  endif()
else()
  set(under "an imitated kernel ${VERSION}")
  set(preload LD_PRELOAD=${PRELOAD} KELO_IMITATED_KERNEL=${VERSION})
  if(VERSION STREQUAL "4.19")
    set(why "the kernel refuses seccomp's user notification")
    if(has STREQUAL "nothing")
      set(imitates FALSE)
    endif()
  else()
    set(why "the kernel refuses to let a held system call go on")
    if(NOT has STREQUAL "reply")
      set(imitates FALSE)
    endif()
  endif()
endif()

execute_process(
  COMMAND ${LAUNCHER} ${CMAKE_COMMAND} -E env ${preload} ${PROGRAM} --gtest_filter=${filter}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 600)
string(FIND "${out}" "[  SKIPPED ] ${count} test" skipped)
string(FIND "${out}" "${why}" said)
if(NOT imitates)
  set(said 0)
endif()
if(NOT rc EQUAL 0 OR skipped EQUAL -1 OR said EQUAL -1)
  if(imitates)
    set(saying " saying \"${why}\"")
  endif()
  message(FATAL_ERROR "Under ${under}${run_by}, ${count} tests should have skipped${saying} "
                      "(exit status ${rc}):\n${out}\n${err}")
endif()
list(JOIN names ", " listed)
if(NOT imitates)
  message(STATUS "held_calls_skip: nothing to imitate: system calls cannot be held here already "
                 "(${verdict}); ${count} test(s) skipped for that: ${listed}")
  return()
endif()
message(STATUS "${count} test(s) skipped under ${under}${run_by}: ${listed}")
