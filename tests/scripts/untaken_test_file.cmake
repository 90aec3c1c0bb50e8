# The message that stops configuring at a test file no test program builds
# says what to do for each kind of folder: one without a CMakeLists.txt,
# one whose CMakeLists.txt nothing reads, one whose CMakeLists.txt names
# other test files, and one whose CMakeLists.txt builds none. Run with
# cmake -P; its folders go in the temporary folder, removed at the end.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../support/untaken_test_file.cmake)
set(temporary "$ENV{TMPDIR}")
if(NOT temporary)
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 letters)
set(WORK "${temporary}/kelo-untaken-${letters}")
set(root "${WORK}/tests")
foreach(made tests/CMakeLists.txt tests/common/CMakeLists.txt tests/rating/CMakeLists.txt
             tests/rating/extra/CMakeLists.txt tests/listed/CMakeLists.txt)
  file(WRITE "${WORK}/${made}" "")
endforeach()
file(MAKE_DIRECTORY "${root}/support" "${root}/rating/more")
set(read "${root}" "${root}/common" "${root}/rating" "${root}/listed")
set(built "${root}/common/a_test.cpp" "${root}/listed/a_test.cpp"
          "${root}/support/held_child_test.cpp")
# Each case: the file, then what the message must say after "FILE: no test
# program builds it; ".
set(cases support rating_more rating_extra listed rating tests)
set(support tests/support/new_test.cpp "its folder tests/support has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), which tests/CMakeLists.txt then reads. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
set(rating_more tests/rating/more/new_test.cpp "its folder tests/rating/more has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), and add add_subdirectory(more) to tests/rating/CMakeLists.txt. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
set(rating_extra tests/rating/extra/new_test.cpp "nothing reads its folder's CMakeLists.txt: add add_subdirectory(extra) to tests/rating/CMakeLists.txt")
set(listed tests/listed/new_test.cpp "tests/listed/CMakeLists.txt names the test files it builds, and not this one: add it to the SOURCES of a kelo_add_test() there")
set(rating tests/rating/new_test.cpp "tests/rating/CMakeLists.txt builds none of the test files of its folder: add a kelo_add_test() there that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), or move the file to the folder of the tests it belongs with")
set(tests tests/new_test.cpp "tests/CMakeLists.txt builds none of the test files of its folder: add a kelo_add_test() there that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), or move the file to the folder of the tests it belongs with")
set(failures "")
foreach(case IN LISTS cases)
  list(GET ${case} 0 file)
  list(GET ${case} 1 rest)
  set(expected "${file}: no test program builds it; ${rest}")
  kelo_untaken_test_file("${WORK}/${file}" "${root}" "${WORK}" "${read}" "${built}" got)
  if(NOT got STREQUAL expected)
    string(APPEND failures "\n${file}:\n  said     ${got}\n  expected ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "untaken_test_file: ${failures}")
endif()
message(STATUS "untaken_test_file: passed")
