# Helpers that keep the per-folder CMakeLists short. Every subsystem folder is
# one static library made of all the sources below it, so that adding a class
# means adding its two files and nothing else.

# vorel_library(NAME [DEPENDS lib...])
function(vorel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# vorel_test(NAME SOURCES src... [DEPENDS lib...] [LABELS label...])
# A GoogleTest executable whose cases are registered with CTest one by one.
# Suites labelled "tsan" are also gathered in the target tsan_suites.
function(vorel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gmock GTest::gtest_main)
  set(properties TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if("tsan" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY VOREL_TSAN_SUITES ${name})
  endif()
  # A test is named as GoogleTest names it: a parameterised one after its
  # case, not after its parameter's printed value.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# vorel_bench(NAME SOURCES src... [DEPENDS lib...])
function(vorel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark_main)
endfunction()
