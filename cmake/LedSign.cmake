# Helpers shared by the subsystem libraries.

# ledsign_track_sources(name sources...): makes AUTOMOC look at a target's
# sources again when its globbed list changes. A CONFIGURE_DEPENDS glob that
# finds a new file re-runs CMake, but the target's autogen step only reruns
# when one of the files it recorded last time changes, so a new Q_OBJECT
# header would never be given to moc. The list is written to a file (only
# when it differs) that CMake then reads: the file becomes one of the files
# the autogen step depends on.
function(ledsign_track_sources name)
  list(JOIN ARGN "\n# " listed)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "# Sources of ${name}, for AUTOMOC.\n# ${listed}\n")
  include(${list_file})
endfunction()

# ledsign_add_library(name folder LINKS ...): a static library of every source
# file in the folder and its subfolders.
function(ledsign_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  ledsign_track_sources(${name} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# ledsign_add_test(name LINKS ... [PARTS n] [APART pattern...] [SETUP pattern...]):
# one GoogleTest program of every test_*.cpp in the folder. CTest runs its
# cases in n whole-process parts (1 unless given), cut at suite boundaries, so
# that cases share a process as in a whole run of the program and a fault that
# needs two of them shows; the cases matching an APART pattern (GoogleTest
# filter patterns) run one per process and start first; the cases matching a
# SETUP pattern prepare what the APART cases of every program use: they run
# one per process before any of those (see LedSignTestParts.cmake). The parts are found from the program's own list
# of cases when CTest starts, and again whenever the program was rebuilt.
function(ledsign_add_test name)
  cmake_parse_arguments(ARG "" "PARTS" "LINKS;APART;SETUP" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/testmain.cpp)
  ledsign_track_sources(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE LEDSIGN_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    LEDSIGN_OFFICE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/tests/office")
  if(NOT ARG_PARTS)
    set(ARG_PARTS 1)
  endif()
  set(script ${CMAKE_SOURCE_DIR}/cmake/LedSignTestParts.cmake)
  set(parts_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_parts.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  if(NOT EXISTS [==[${parts_file}]==] OR
     NOT [==[${parts_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR
     NOT [==[${parts_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT [==[${parts_file}]==] IS_NEWER_THAN [==[${script}]==])
    set(LEDSIGN_PROGRAM [==[$<TARGET_FILE:${name}>]==])
    set(LEDSIGN_NAME [==[${name}]==])
    set(LEDSIGN_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(LEDSIGN_PARTS ${ARG_PARTS})
    set(LEDSIGN_APART [==[${ARG_APART}]==])
    set(LEDSIGN_SETUP [==[${ARG_SETUP}]==])
    set(LEDSIGN_OUTPUT [==[${parts_file}]==])
    include([==[${script}]==])
  endif()
  include([==[${parts_file}]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# ledsign_check_link_order(lib...): stops the configuration when one of the
# libraries, given in stacking order, links a library after it.
function(ledsign_check_link_order)
  set(remaining ${ARGN})
  foreach(lib ${ARGN})
    list(REMOVE_ITEM remaining ${lib})
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    foreach(later ${remaining})
      if(later IN_LIST links)
        message(FATAL_ERROR "${lib} links ${later}, which is stacked above it")
      endif()
    endforeach()
  endforeach()
endfunction()
