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

# qor_library(<name> [KERNEL] [OBJECT_MODULE] [LOADER] [DEPENDS <targets>...])
#
# One static, position-independent library per product folder, named qor_<name>,
# made of every .cpp below the folder except the deliverables' entry files
# (*Entry.cpp). The flags say which deliverables carry the library whole.
# Includes are written from the repository root: #include "foundation/qorString.h".
function(qor_library name)
  cmake_parse_arguments(ARG "KERNEL;OBJECT_MODULE;LOADER" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "Entry\\.cpp$")
  # A subfolder with a list of its own is a library of its own.
  file(GLOB_RECURSE own_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(subfolder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/")
  endforeach()
  set(target qor_${name})
  qor_folder_library(${target} STATIC "${sources}" "${ARG_DEPENDS}")
  foreach(deliverable IN ITEMS KERNEL OBJECT_MODULE LOADER)
    if(ARG_${deliverable})
      set_property(GLOBAL APPEND PROPERTY QOR_${deliverable}_LIBS ${target})
    endif()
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

# The kernel's folder libraries, for test programs that run the application
# shell and the module host in-process. They call each other both ways, so they
# are linked as one group; the foundation lies beside them, as in the kernel.
set(QOR_KERNEL_TEST_LIBS
  "$<LINK_GROUP:RESCAN,qor_app,qor_shell,qor_modulehost,qor_api,qor_geotrans,qor_crs,qor_commands,qor_interaction,qor_nas_controller,qor_terrain,qor_civil,qor_nas_import,qor_nas_db,qor_elements,qor_datamodel,qor_objects,qor_datamodel_open>"
  qor_foundation qorplat_acad qorplat_win qorplat_mfc)
