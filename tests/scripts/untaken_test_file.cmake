# The message that stops configuring at a test file no test program builds
# says what to do for each kind of folder: one without a CMakeLists.txt
# (and with programs of their own beside, whose main() a CMakeLists.txt that
# builds every *.cpp would take), one whose CMakeLists.txt nothing reads,
# one whose CMakeLists.txt names other test files, and one whose
# CMakeLists.txt builds none; and, where the folders above are not read
# either, each step up to one that is. Run with cmake -P; its folders go in
# the temporary folder, removed at the end.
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
             tests/rating/extra/CMakeLists.txt tests/listed/CMakeLists.txt tests/excel/CMakeLists.txt
             tests/excel/zzc/zzd/CMakeLists.txt tests/excel/zze/CMakeLists.txt
             tests/excel/zze/zzf/CMakeLists.txt "tests/excel/zz d/zz e/CMakeLists.txt")
  file(WRITE "${WORK}/${made}" "")
endforeach()
file(WRITE "${root}/excel/zzc/CMakeLists.txt" "add_subdirectory( zzd )\n")
file(WRITE "${root}/excel/zz d/CMakeLists.txt" "add_subdirectory( \"zz e\" )\n")
# Programs of their own, and a file that only speaks of main().
file(WRITE "${root}/support/tool.cpp" "#include <cstdio>\nint main() {\n  return 0;\n}\n")
file(WRITE "${root}/support/kit.cpp" "int main(int argc, char** argv) {\n  return argc;\n}\n")
file(WRITE "${root}/support/host.cpp" "// As main() wires them.\nvoid wire() {}\n")
file(WRITE "${root}/lone/tool.cpp" "int main() { return 0; }\n")
file(MAKE_DIRECTORY "${root}/rating/more" "${root}/fresh/sub" "${root}/excel/zza/zzb"
                    "${root}/excel/zz b/zz c")
set(read "${root}" "${root}/common" "${root}/rating" "${root}/listed" "${root}/excel")
set(built "${root}/common/a_test.cpp" "${root}/listed/a_test.cpp"
          "${root}/support/held_child_test.cpp")
# Each case: the file, then what the message must say after "FILE: no test
# program builds it; ".
set(cases fresh support lone rating_more fresh_sub excel_deep excel_unread excel_unread_above
          excel_blank excel_blank_unread rating_extra listed rating tests)
set(fresh tests/fresh/new_test.cpp "its folder tests/fresh has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), which tests/CMakeLists.txt then reads. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
set(support tests/support/new_test.cpp "its folder tests/support has no CMakeLists.txt, and kit.cpp and tool.cpp there have a main() of their own: a CMakeLists.txt that builds every *.cpp of the folder would not link. So name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp. Or give the folder a CMakeLists.txt whose kelo_add_test() names the test files it builds, which tests/CMakeLists.txt then reads")
set(lone tests/lone/new_test.cpp "its folder tests/lone has no CMakeLists.txt, and tool.cpp there has a main() of its own: a CMakeLists.txt that builds every *.cpp of the folder would not link. So name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp. Or give the folder a CMakeLists.txt whose kelo_add_test() names the test files it builds, which tests/CMakeLists.txt then reads")
set(fresh_sub tests/fresh/sub/new_test.cpp "its folder tests/fresh/sub has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), and give tests/fresh one that holds add_subdirectory(sub), which tests/CMakeLists.txt then reads. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
set(excel_deep tests/excel/zza/zzb/new_test.cpp "its folder tests/excel/zza/zzb has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), give tests/excel/zza one that holds add_subdirectory(zzb), and add add_subdirectory(zza) to tests/excel/CMakeLists.txt. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
set(excel_unread tests/excel/zzc/zzd/new_test.cpp "nothing reads its folder's CMakeLists.txt: add add_subdirectory(zzc) to tests/excel/CMakeLists.txt")
set(excel_unread_above tests/excel/zze/zzf/new_test.cpp "nothing reads its folder's CMakeLists.txt: add add_subdirectory(zzf) to tests/excel/zze/CMakeLists.txt, and add add_subdirectory(zze) to tests/excel/CMakeLists.txt")
# Folder names with a blank, in quotes: as one argument of add_subdirectory().
set(excel_blank "tests/excel/zz b/zz c/new_test.cpp" "its folder tests/excel/zz b/zz c has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), give tests/excel/zz b one that holds add_subdirectory(\"zz c\"), and add add_subdirectory(\"zz b\") to tests/excel/CMakeLists.txt. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
set(excel_blank_unread "tests/excel/zz d/zz e/new_test.cpp" "nothing reads its folder's CMakeLists.txt: add add_subdirectory(\"zz d\") to tests/excel/CMakeLists.txt")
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
