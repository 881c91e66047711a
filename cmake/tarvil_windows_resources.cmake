# The resources of a Windows program: its version resource (from src/platform/win32/version.rc.in,
# with the project's one version and copyright line) and its application manifest
# (application.manifest.in: long paths, the supported systems, and the system's ANSI code page
# kept), compiled by the toolchain's resource compiler into `target`:
#
#   tarvil_windows_resources(<target> ASSEMBLY_NAME <name> ORIGINAL_FILENAME <file name>
#                            FILE_DESCRIPTION <text> [INTERNAL_NAME <name>] [COMPANY_NAME <name>])
#
# ASSEMBLY_NAME names the program in its manifest (Tarvil.Viewer); the other values are the
# string values of the same names in the version resource. The files are written to
# <build>/generated/<target>.rc and <target>.manifest.
function(tarvil_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 RC ""
                        "ASSEMBLY_NAME;ORIGINAL_FILENAME;FILE_DESCRIPTION;INTERNAL_NAME;COMPANY_NAME"
                        "")
  foreach(required ASSEMBLY_NAME ORIGINAL_FILENAME FILE_DESCRIPTION)
    if(NOT RC_${required})
      message(FATAL_ERROR "tarvil_windows_resources(${target}): ${required} is missing")
    endif()
  endforeach()
  set(folder ${CMAKE_BINARY_DIR}/generated)
  set(TARVIL_RC_ASSEMBLY_NAME ${RC_ASSEMBLY_NAME})
  set(TARVIL_RC_ORIGINAL_FILENAME ${RC_ORIGINAL_FILENAME})
  set(TARVIL_RC_FILE_DESCRIPTION ${RC_FILE_DESCRIPTION})
  set(TARVIL_RC_INTERNAL_NAME ${RC_INTERNAL_NAME})
  set(TARVIL_RC_COMPANY_NAME ${RC_COMPANY_NAME})
  set(TARVIL_RC_MANIFEST ${folder}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/win32/application.manifest.in
                 ${TARVIL_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/win32/version.rc.in ${folder}/${target}.rc
                 @ONLY)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  # The resource compiler reads the manifest by name: a changed manifest rebuilds the resources.
  set_source_files_properties(${folder}/${target}.rc PROPERTIES OBJECT_DEPENDS
                              ${TARVIL_RC_MANIFEST})
endfunction()
