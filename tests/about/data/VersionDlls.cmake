# Small DLLs whose only content of interest is a version block, for the version
# reader's tests. They land beside about_tests.exe, which finds them there.
#   ver_english.dll   two translations, 0x0409/0x04E4 first; some keys missing or empty
#   ver_notrans.dll   a string table but no translation entry
#   ver_none.dll      no version block at all
#   ver_large.dll     a block whose reported size does not fit 16 bits

set(_data "${PAGEX_TEST_DIR}/about/data")

# The large block: many long values, written at configure time.
set(_large "${PROJECT_BINARY_DIR}/ver_large.rc")
set(_text "")
foreach(i RANGE 1 128)
  string(APPEND _text "      VALUE \"Key${i}\", \"")
  foreach(j RANGE 1 16)
    string(APPEND _text "0123456789")
  endforeach()
  string(APPEND _text "\"\n")
endforeach()
file(WRITE "${_large}.in"
"#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION 9,9,9,9
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"041103A4\"
    BEGIN
      VALUE \"ProductName\", \"Large\"
${_text}    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0411, 0x03A4
  END
END
")
configure_file("${_large}.in" "${_large}" COPYONLY)

foreach(dll english notrans none large)
  if(dll STREQUAL "large")
    set(_rc "${_large}")
  elseif(dll STREQUAL "none")
    set(_rc "")
  else()
    set(_rc "${_data}/ver_${dll}.rc")
  endif()
  add_library(ver_${dll} SHARED "${_data}/empty.c" ${_rc})
  set_target_properties(ver_${dll} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
  add_dependencies(about_tests ver_${dll})
endforeach()
