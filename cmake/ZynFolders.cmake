# zyn_folder_library(NAME FOLDERS LIBS...): a static library of every source in
# the folders (app/main.cpp excluded: it is the executable's own file).
function(zyn_folder_library name folders)
  set(sources)
  foreach(folder IN LISTS folders)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
      ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
  set(has_cpp OFF)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp ON)
    endif()
  endforeach()
  if(NOT has_cpp)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  # Automoc re-runs when a file it has seen or a CMake list file changes, not when a
  # header is added (after a pull or a rebase) and the glob finds it. The file list,
  # kept as a list file that changes with it, makes automoc see the new header.
  string(REPLACE ";" "\n# " listed "${sources}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zyn_sources/${name}.cmake CONTENT "# ${listed}\n" @ONLY)
  include(${CMAKE_BINARY_DIR}/zyn_sources/${name}.cmake)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# zyn_folder_tests(FOLDER LIBS...): one test program per *Test.cpp in tests/FOLDER,
# each run headless through CTest with GoogleTest discovery.
function(zyn_folder_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*Test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(base ${t} NAME_WE)
    set(target test_${folder}_${base})
    add_executable(${target} ${t})
    target_link_libraries(${target} PRIVATE zyn_test_support ${ARGN})
    # The desktop's libraries leak at exit (tests/lsan-suppressions.txt names them), so
    # that the sanitizer run reports only leaks of our own.
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-suppressions.txt")
  endforeach()
endfunction()
