# The three deliverables: shared libraries with the host's module file names.
# None links against another; they meet only through the host's dynamic linker.
include_guard(GLOBAL)

get_property(kernel_libs GLOBAL PROPERTY QOR_KERNEL_LIBS)
get_property(object_module_libs GLOBAL PROPERTY QOR_OBJECT_MODULE_LIBS)
get_property(loader_libs GLOBAL PROPERTY QOR_LOADER_LIBS)

function(qor_deliverable target file_name entry_source)
  cmake_parse_arguments(ARG "" "DIRECTORY" "WHOLE;LIBS" ${ARGN})
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY ${QOR_MODULE_DIR})
  endif()
  add_library(${target} SHARED ${PROJECT_SOURCE_DIR}/${entry_source})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${ARG_DIRECTORY})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # A carried library goes in whole as its objects; what it depends on follows
  # as a plain link, which finds every folder library's symbols defined already.
  foreach(lib IN LISTS ARG_WHOLE)
    get_target_property(lib_type ${lib} TYPE)
    if(NOT lib_type STREQUAL "INTERFACE_LIBRARY")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} qorplat_acad)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()

qor_deliverable(qorLoader qor_64.arx loader/LoaderEntry.cpp WHOLE ${loader_libs} LIBS qor_foundation)
qor_deliverable(qorApp qorApp_64.arx app/KernelEntry.cpp WHOLE ${kernel_libs})
# The object module lies in the module root, the folder that holds the kernel's
# folder, where the kernel looks for it.
qor_deliverable(qorObj qorObj_64.dbx objects/ObjectModuleEntry.cpp DIRECTORY ${QOR_TREE}/C3D
  WHOLE ${object_module_libs} LIBS qor_foundation)

# The headers of the exported interface lie beside the kernel below include/,
# in the folders they include each other by, for the application modules built
# against them (-I <kernel folder>/include). Copied before the kernel is
# compiled, so that a module compiled beside the kernel's link never reads a
# copy older than the sources.
add_custom_target(qor_interface_headers
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_MODULE_DIR}/include/api ${QOR_MODULE_DIR}/include/records
    ${QOR_MODULE_DIR}/include/foundation
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/api/qorInterface.h ${PROJECT_SOURCE_DIR}/api/NasInterface.h
    ${QOR_MODULE_DIR}/include/api/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/records/InterfaceRecords.h
    ${PROJECT_SOURCE_DIR}/records/TextParamsRecord.h ${PROJECT_SOURCE_DIR}/records/GeoTransInterface.h
    ${PROJECT_SOURCE_DIR}/records/UserDataInterface.h ${PROJECT_SOURCE_DIR}/records/LineStyleDefList.h
    ${PROJECT_SOURCE_DIR}/records/qorModule.h
    ${QOR_MODULE_DIR}/include/records/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/foundation/qorShortString.h
    ${PROJECT_SOURCE_DIR}/foundation/qorLayoutCheck.h
    ${QOR_MODULE_DIR}/include/foundation/
  VERBATIM)
add_dependencies(qorApp qor_interface_headers)

# The installation tree as the main job (scripts/run.sh) runs it: the
# deliverables, the stand-in host and its libraries, and the shipped files
# (the cadastral module's data, the samples, the main job's script).
add_custom_target(qor_tree
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/install/Mod23 ${QOR_TREE}/C3D/qorMod23
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/install/samples ${QOR_TREE}/C3D/samples
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/install/scripts ${QOR_TREE}/C3D/scripts
  # The kernel opens the element properties' definition file under its
  # lower-cased name, which the Windows file system finds under any case; the
  # tree's file system tells them apart.
  COMMAND ${CMAKE_COMMAND} -E make_directory "${QOR_TREE}/C3D/gemeinsame Dateien"
  COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/install/gemeinsame Dateien/Basis-Eigenschaften.bim"
    "${QOR_TREE}/C3D/gemeinsame Dateien/basis-eigenschaften.bim"
  COMMENT "Shipped files of the installation tree")
add_dependencies(qor_tree qorLoader qorApp qorObj qorplat_projset cadhost ntv2_catalogue)
