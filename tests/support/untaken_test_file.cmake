# kelo_untaken_test_file(FILE TESTS PROJECT READ BUILT OUT): in OUT, what to
# do with the test file FILE that no test program builds, for its folder as
# it is: without a CMakeLists.txt, with one that nothing reads, or with one
# that is read and builds others of the folder's test files, or none of
# them. Where the folders above it are not read either, each step up to the
# first that is read is named, so that doing what it says is enough.
# TESTS: the folder that reads the CMakeLists.txt of each folder in it;
# READ: the folders whose CMakeLists.txt was read; BUILT: the sources of
# every test program; paths are shown from PROJECT on.
function(kelo_untaken_test_file file tests project read built out)
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(above "${folder}" DIRECTORY)
  file(RELATIVE_PATH shown "${project}" "${file}")
  file(RELATIVE_PATH shown_folder "${project}" "${folder}")
  set(others FALSE)
  foreach(source IN LISTS built)
    get_filename_component(source_folder "${source}" DIRECTORY)
    if(source_folder STREQUAL folder)
      set(others TRUE)
    endif()
  endforeach()
  set(example "as tests/common/CMakeLists.txt builds every *.cpp of its folder")
  string(CONCAT elsewhere "name the file in the SOURCES of a kelo_add_test() elsewhere, as "
                "tests/CMakeLists.txt names support/held_child_test.cpp")
  if(NOT EXISTS "${folder}/CMakeLists.txt" OR NOT folder IN_LIST read)
    # A folder's *.cpp with a main() of its own is a program apart: a
    # CMakeLists.txt that builds every *.cpp there would not link.
    set(mains "")
    file(GLOB sources "${folder}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" main REGEX "^[ \t]*int[ \t]+main[ \t]*\\(")
      if(main)
        get_filename_component(source_name "${source}" NAME)
        list(APPEND mains "${source_name}")
      endif()
    endforeach()
    # The steps, from the file's folder up to the first folder that is read.
    set(steps "")
    set(at "${folder}")
    set(child "")
    while(NOT at STREQUAL tests AND NOT at IN_LIST read)
      string(FIND "${at}" "${tests}/" under)
      if(NOT under EQUAL 0)
        message(FATAL_ERROR "${file} is not in ${tests}")
      endif()
      file(RELATIVE_PATH shown_at "${project}" "${at}")
      if(NOT EXISTS "${at}/CMakeLists.txt")
        if(child STREQUAL "" AND mains)
          list(APPEND steps
               "give the folder a CMakeLists.txt whose kelo_add_test() names the test files it builds")
        elseif(child STREQUAL "")
          list(APPEND steps "give the folder one that builds it (${example})")
        else()
          kelo_add_subdirectory_call("${child}" call literal)
          list(APPEND steps "give ${shown_at} one that holds ${call}")
        endif()
      elseif(NOT child STREQUAL "")
        kelo_add_subdirectory_call("${child}" call literal)
        file(STRINGS "${at}/CMakeLists.txt" holds
             REGEX "add_subdirectory\\([ \t]*(${literal}|\"${literal}\")[ \t]*\\)")
        if(NOT holds)
          list(APPEND steps "add ${call} to ${shown_at}/CMakeLists.txt")
        endif()
      endif()
      get_filename_component(child "${at}" NAME)
      get_filename_component(at "${at}" DIRECTORY)
    endwhile()
    file(RELATIVE_PATH shown_at "${project}" "${at}")
    if(at STREQUAL tests AND NOT EXISTS "${tests}/${child}/CMakeLists.txt")
      list(POP_BACK steps last)
      list(APPEND steps "${last}, which ${shown_at}/CMakeLists.txt then reads")
    else()
      kelo_add_subdirectory_call("${child}" call literal)
      list(APPEND steps "add ${call} to ${shown_at}/CMakeLists.txt")
    endif()
    list(LENGTH steps count)
    if(count GREATER 1)
      list(POP_BACK steps last)
      list(APPEND steps "and ${last}")
    endif()
    list(JOIN steps ", " steps)
    if(EXISTS "${folder}/CMakeLists.txt")
      set(what "nothing reads its folder's CMakeLists.txt: ${steps}")
    elseif(mains)
      list(LENGTH mains count)
      list(POP_BACK mains last)
      list(JOIN mains ", " mains)
      if(count GREATER 1)
        set(have "${mains} and ${last} there have a main() of their own")
      else()
        set(have "${last} there has a main() of its own")
      endif()
      set(what "its folder ${shown_folder} has no CMakeLists.txt, and ${have}: a CMakeLists.txt "
               "that builds every *.cpp of the folder would not link. So ${elsewhere}. Or "
               "${steps}")
    else()
      string(SUBSTRING "${steps}" 0 1 first)
      string(SUBSTRING "${steps}" 1 -1 steps)
      string(TOUPPER "${first}" first)
      set(what "its folder ${shown_folder} has no CMakeLists.txt. ${first}${steps}. Or ${elsewhere}")
    endif()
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

# In call, the add_subdirectory() that reads the folder name: the name in
# quotes where a blank or another character would be read otherwise. In
# literal, a regular expression of the name as the call gives it.
function(kelo_add_subdirectory_call name call literal)
  if(name MATCHES "^[A-Za-z0-9_.+-]+$")
    set(given "${name}")
    set(${call} "add_subdirectory(${name})" PARENT_SCOPE)
  else()
    string(REGEX REPLACE "([\\\"$])" "\\\\\\1" given "${name}")
    set(${call} "add_subdirectory(\"${given}\")" PARENT_SCOPE)
  endif()
  string(REGEX REPLACE "([][+.*?^$()|\\])" "\\\\\\1" given "${given}")
  set(${literal} "${given}" PARENT_SCOPE)
endfunction()

# Stops configuring at the first *_test.cpp under tests that no test
# program builds, saying what to do for it. Called once tests/CMakeLists.txt
# has been read to its end, so that every kelo_add_test() counts, one added
# at its end too.
function(kelo_check_test_files tests project)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS "${tests}/*_test.cpp")
  get_property(built GLOBAL PROPERTY KELO_TEST_SOURCES)
  kelo_read_folders("${tests}" read)
  foreach(file IN LISTS test_files)
    if(NOT file IN_LIST built)
      kelo_untaken_test_file("${file}" "${tests}" "${project}" "${read}" "${built}" what)
      message(FATAL_ERROR "${what}")
    endif()
  endforeach()
endfunction()
