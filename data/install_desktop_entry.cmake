# Run by `cmake --install`: writes the system-wide desktop entry for the prefix being installed
# to. In: TARVIL_ENTRY_TEMPLATE, TARVIL_ENTRY_FOLDER (scratch), TARVIL_BINDIR, TARVIL_DATADIR.

function(tarvil_under_prefix out folder)
  if(IS_ABSOLUTE "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

tarvil_under_prefix(program "${TARVIL_BINDIR}")
string(APPEND program "/tarvil")
tarvil_under_prefix(applications "${TARVIL_DATADIR}")
string(APPEND applications "/applications")

# Exec: a path of plain characters stands as it is; any other is quoted as the desktop entry
# standard requires (a backslash before " ` $ and \ inside double quotes, % doubled). Then the
# string escapes of a value apply to both keys (a backslash is written twice).
set(exec "${program}")
if(NOT program MATCHES "^[A-Za-z0-9/._+,=@-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${program}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" TARVIL_DESKTOP_EXEC "${exec}")
string(REPLACE "\\" "\\\\" TARVIL_DESKTOP_TRYEXEC "${program}")
foreach(value TARVIL_DESKTOP_EXEC TARVIL_DESKTOP_TRYEXEC)
  if(${value} MATCHES "[\n\r\t]")
    message(FATAL_ERROR "The installation path cannot stand in a desktop entry: ${program}")
  endif()
endforeach()

configure_file("${TARVIL_ENTRY_TEMPLATE}" "${TARVIL_ENTRY_FOLDER}/org.tarvil.Tarvil.desktop" @ONLY)
file(INSTALL DESTINATION "${applications}" TYPE FILE
     FILES "${TARVIL_ENTRY_FOLDER}/org.tarvil.Tarvil.desktop")
