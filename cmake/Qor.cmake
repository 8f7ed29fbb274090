# Build helpers shared by every folder.
include_guard(GLOBAL)

# The library of one folder: of `type` when the folder has sources, an interface
# library otherwise, so that folders without code yet can be depended on.
function(qor_folder_library target type sources depends)
  if(sources)
    add_library(${target} ${type} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${depends})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${depends})
  endif()
endfunction()

# The stack of cmake/Layers.txt: each folder's level, bottom 1. A folder's
# library may depend only on folder libraries of lower levels.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt qor_layer_lines)
set(qor_layer 0)
foreach(line IN LISTS qor_layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  separate_arguments(folders UNIX_COMMAND "${line}")
  if(folders)
    math(EXPR qor_layer "${qor_layer} + 1")
    foreach(folder IN LISTS folders)
      set_property(GLOBAL PROPERTY QOR_LAYER_OF_${folder} ${qor_layer})
    endforeach()
  endif()
endforeach()
set_property(GLOBAL PROPERTY QOR_LAYER_FILE_READ TRUE)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt)

# qor_library(<name> [KERNEL] [OBJECT_MODULE] [LOADER] [DEPENDS <targets>...])
#
# One static, position-independent library per product folder, named qor_<name>,
# made of every .cpp below the folder except the deliverables' entry files
# (*Entry.cpp) and subfolders with a list of their own. DEPENDS names exactly
# the folder libraries the folder uses, all of lower levels of the stack, and
# the stand-in and system libraries it calls. The flags say which deliverables
# carry the library whole. Includes are written from the repository root:
# #include "foundation/qorString.h".
function(qor_library name)
  cmake_parse_arguments(ARG "KERNEL;OBJECT_MODULE;LOADER" "" "DEPENDS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(level GLOBAL PROPERTY QOR_LAYER_OF_${folder})
  if(NOT level)
    message(FATAL_ERROR "${folder}: not in the stack of cmake/Layers.txt")
  endif()
  set(target qor_${name})
  foreach(dependency IN LISTS ARG_DEPENDS)
    get_property(dependency_folder GLOBAL PROPERTY QOR_FOLDER_OF_${dependency})
    if(dependency MATCHES "^qor_" AND NOT dependency_folder)
      message(FATAL_ERROR "${folder}: ${dependency} is no folder library below it (cmake/Layers.txt)")
    endif()
    if(dependency_folder)
      get_property(dependency_level GLOBAL PROPERTY QOR_LAYER_OF_${dependency_folder})
      if(NOT dependency_level LESS level)
        message(FATAL_ERROR "${folder} (level ${level}) depends on ${dependency_folder} (level ${dependency_level}): "
                            "a folder uses only lower levels (cmake/Layers.txt)")
      endif()
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "Entry\\.cpp$")
  # A subfolder with a list of its own is a library of its own.
  file(GLOB_RECURSE own_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(subfolder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/")
  endforeach()
  qor_folder_library(${target} STATIC "${sources}" "${ARG_DEPENDS}")
  set_property(GLOBAL PROPERTY QOR_FOLDER_OF_${target} ${folder})
  set_property(GLOBAL APPEND PROPERTY QOR_FOLDER_LIBS ${target})
  foreach(deliverable IN ITEMS KERNEL OBJECT_MODULE LOADER)
    if(ARG_${deliverable})
      set_property(GLOBAL APPEND PROPERTY QOR_${deliverable}_LIBS ${target})
    endif()
  endforeach()
endfunction()

# Every folder library with sources as a shared object of its own, linked with
# -Wl,--no-undefined against only its DEPENDS: a call up the stack, with or
# without an include, leaves a symbol undefined and fails the link. Built by
# the target qor_layers_alone, which the test "layers_links" runs.
function(qor_layers_alone)
  add_custom_target(qor_layers_alone)
  get_property(libraries GLOBAL PROPERTY QOR_FOLDER_LIBS)
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    add_library(${library}_alone SHARED EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${library}>)
    target_link_libraries(${library}_alone PRIVATE ${library})
    target_link_options(${library}_alone PRIVATE -Wl,--no-undefined)
    set_target_properties(${library}_alone PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
    add_dependencies(qor_layers_alone ${library}_alone)
  endforeach()
endfunction()

# qor_platform_library(<name> [DEPENDS <targets>...])
#
# One shared library per stand-in folder under platform/, named qorplat_<name>,
# so that the process has one host whoever calls it. Its symbols are visible:
# the deliverables link against it as they would against the host's libraries.
function(qor_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target qorplat_${name})
  qor_folder_library(${target} SHARED "${sources}" "${ARG_DEPENDS}")
  if(sources)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
    # Nothing replaces a stand-in function from outside, so calls within the
    # library go straight to it and small ones are inlined, as in the host.
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
endfunction()

# qor_use_opencascade(<target> <toolkits>...)
#
# OpenCASCADE for a stand-in library, privately: no header of the stand-in
# exposes it. Debian's 7.6 headers include NCollection_AliasedArray.hxx without
# shipping it; platform/acad/occt supplies it only where it is missing.
function(qor_use_opencascade target)
  find_package(OpenCASCADE REQUIRED CONFIG)
  target_include_directories(${target} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  if(NOT EXISTS ${OpenCASCADE_INCLUDE_DIR}/NCollection_AliasedArray.hxx)
    target_include_directories(${target} SYSTEM PRIVATE ${PROJECT_SOURCE_DIR}/platform/acad/occt)
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# qor_test(<name> [SOURCES <files>...] [LIBS <targets>...] [DEFINITIONS <defs>...])
#
# One GoogleTest program per test folder, made of its *Test.cpp files (or of
# the SOURCES given, for a folder with several programs), each test registered
# with CTest.
function(qor_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    QOR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ${ARG_DEFINITIONS})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()
