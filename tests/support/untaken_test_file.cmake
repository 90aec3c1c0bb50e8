# kelo_untaken_test_file(FILE TESTS PROJECT READ BUILT OUT): in OUT, what to
# do with the test file FILE that no test program builds, for its folder as
# it is: without a CMakeLists.txt, with one that nothing reads, or with one
# that is read and builds others of the folder's test files, or none of
# them. TESTS: the folder that reads the CMakeLists.txt of each folder in
# it; READ: the folders whose CMakeLists.txt was read; BUILT: the sources
# of every test program; paths are shown from PROJECT on.
function(kelo_untaken_test_file file tests project read built out)
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  get_filename_component(above "${folder}" DIRECTORY)
  file(RELATIVE_PATH shown "${project}" "${file}")
  file(RELATIVE_PATH shown_folder "${project}" "${folder}")
  file(RELATIVE_PATH shown_above "${project}" "${above}")
  set(others FALSE)
  foreach(source IN LISTS built)
    get_filename_component(source_folder "${source}" DIRECTORY)
    if(source_folder STREQUAL folder)
      set(others TRUE)
    endif()
  endforeach()
  set(example "as tests/common/CMakeLists.txt builds every *.cpp of its folder")
  if(NOT EXISTS "${folder}/CMakeLists.txt")
    if(above STREQUAL tests)
      set(read_by "which ${shown_above}/CMakeLists.txt then reads")
    else()
      set(read_by "and add add_subdirectory(${name}) to ${shown_above}/CMakeLists.txt")
    endif()
    set(what "its folder ${shown_folder} has no CMakeLists.txt. Give the folder one that builds it "
             "(${example}), ${read_by}. Or name the file in the SOURCES of a kelo_add_test() "
             "elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp")
  elseif(NOT folder IN_LIST read)
    set(what "nothing reads its folder's CMakeLists.txt: add add_subdirectory(${name}) to "
             "${shown_above}/CMakeLists.txt")
  elseif(others)
    set(what "${shown_folder}/CMakeLists.txt names the test files it builds, and not this one: "
             "add it to the SOURCES of a kelo_add_test() there")
  else()
    set(what "${shown_folder}/CMakeLists.txt builds none of the test files of its folder: add a "
             "kelo_add_test() there that builds it (${example}), or move the file to the folder "
             "of the tests it belongs with")
  endif()
  string(JOIN "" what ${what})
  set(${out} "${shown}: no test program builds it; ${what}" PARENT_SCOPE)
endfunction()

# The folders at and below folder whose CMakeLists.txt was read, in out.
function(kelo_read_folders folder out)
  set(read "${folder}")
  get_property(below DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS below)
    kelo_read_folders("${sub}" sub_read)
    list(APPEND read ${sub_read})
  endforeach()
  set(${out} "${read}" PARENT_SCOPE)
endfunction()
