# GoogleTest: the Debian package on the host; compiled from the sources that the
# googletest package installs when cross-building for Windows.
if(CMAKE_CROSSCOMPILING)
  set(QL_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest 1.11 and later name its targets GTest::gtest and GTest::gtest_main itself.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# ql_add_test(name SOURCES ... LIBS ...): one GoogleTest executable registered as one test.
function(ql_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(WIN32)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QL_TEST_CODE_PAGE=1252)
  endif()
endfunction()

# The ANSI code pages besides 1252 (the default Wine prefix's) under which chosen tests of
# the Windows build also run: a double-byte one, whose letters may end in the byte of '\',
# and single-byte ones whose letter case differs from 1252's.
set(QL_CODE_PAGES 932 1251 1253)

# ql_add_code_page_runs(name FILTER pattern [PAGES page...]): in the Windows build, the
# tests of the test program `name` that match the GoogleTest filter `pattern` also run
# under each code page of QL_CODE_PAGES (or of PAGES), each as the test <name>_cp<N> in a
# Wine prefix of its own
# (build/windows/wineprefix-<N>). There the program runs under a name of its own, the hard
# link <name>_cp<N>.exe beside it, so that its GoogleTest report is its own. Every Windows
# test is told the code page it is registered for in QL_TEST_CODE_PAGE.
function(ql_add_code_page_runs name)
  cmake_parse_arguments(T "" "FILTER" "PAGES" ${ARGN})
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
    return()
  endif()
  if(NOT T_PAGES)
    set(T_PAGES ${QL_CODE_PAGES})
  endif()
  foreach(page IN LISTS T_PAGES)
    set(program $<TARGET_FILE_DIR:${name}>/${name}_cp${page}.exe)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E rm -f ${program}
      COMMAND ${CMAKE_COMMAND} -E create_hardlink $<TARGET_FILE:${name}> ${program})
    ql_code_page_runner(${page} runner)
    add_test(NAME ${name}_cp${page} COMMAND ${runner} ${program} --gtest_filter=${T_FILTER})
    set_property(TEST ${name}_cp${page} APPEND PROPERTY ENVIRONMENT QL_TEST_CODE_PAGE=${page})
  endforeach()
endfunction()

# ql_code_page_runner(page out_var): the command that runs a Windows program under the code
# page `page` in the Wine prefix of that code page.
function(ql_code_page_runner page out_var)
  set(${out_var} ${PROJECT_SOURCE_DIR}/cmake/wine-run --prefix=${CMAKE_BINARY_DIR}/wineprefix-${page}
      --code-page=${page} PARENT_SCOPE)
endfunction()
