# Readers shared by check_msi.cmake and wixl_fixups.cmake: the tags of a WiX source, and the
# tables of a built package through msitools' msiinfo (the includer's MSIINFO).
#
#   tarnvale_msi_attribute(<tag> <name> <out>)     <name>="..." of an element's tag, or ""
#   tarnvale_msi_unescape(<text> <out>)            XML's &gt; &lt; &quot; &amp; read back
#   tarnvale_msi_rows(<msi> <table> <out>)         the rows as lines of tab-separated fields
#   tarnvale_msi_table(<msi> <table> <out>)        the rows keyed by their first field
include_guard(GLOBAL)

function(tarnvale_msi_attribute tag name out)
  if(tag MATCHES "[ \t\r\n]${name}=\"([^\"]*)\"")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(tarnvale_msi_unescape text out)
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of |table|'s export after its three header lines, the empty ones left out, each ';'
# in a field replaced by |semicolon| first; none when msiinfo fails.
function(_tarnvale_msi_export msi table semicolon out)
  execute_process(COMMAND "${MSIINFO}" export "${msi}" ${table} OUTPUT_VARIABLE text
                  RESULT_VARIABLE result ERROR_QUIET)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(FILTER lines EXCLUDE REGEX "^$")
  list(LENGTH lines count)
  if(result EQUAL 0 AND count GREATER 3)
    list(REMOVE_AT lines 0 1 2)
  else()
    set(lines "")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The rows of |table| as lines of tab-separated fields (a field's ';' escaped).
function(tarnvale_msi_rows msi table out)
  _tarnvale_msi_export("${msi}" ${table} "\\;" lines)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The rows of |table| keyed by their first field: <out> lists the keys, <out>_<key> holds the
# row's fields as a list. Semicolons in a field are replaced by commas, which no checked field
# holds.
function(tarnvale_msi_table msi table out)
  _tarnvale_msi_export("${msi}" ${table} "," lines)
  set(keys "")
  foreach(line IN LISTS lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 key)
    list(APPEND keys "${key}")
    set(${out}_${key} "${fields}" PARENT_SCOPE)
  endforeach()
  set(${out} "${keys}" PARENT_SCOPE)
endfunction()
