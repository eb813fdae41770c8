# What wixl 0.101 cannot express, written into the package it built; WiX 3's candle and light
# build the same sources as they are. Included by build_msi.cmake:
#
#   wixl_strip_conditions(<staged source>)   before wixl runs: cuts each component's <Condition>
#                                            (wixl stops at it) and remembers it, cuts Secure
#                                            (wixl rejects it), and doubles the '$' of a
#                                            component's action in a condition ($Component=3),
#                                            which wixl's preprocessor would eat
#   wixl_fix_package(<msi> <arch> <staged sources...>)
#                                            after: puts back what wixl left out or got wrong
#
# What is put back:
#  - the component conditions cut above, into the Component table;
#  - the Secure properties, into SecureCustomProperties beside the upgrades' properties that
#    wixl puts there (as WiX 3 does);
#  - registry searches of a key's default value (no Name): wixl drops them;
#  - the architecture's default where Win64 is not given: candle -arch x64 makes such components
#    and searches 64-bit, wixl 0.101 leaves them 32-bit;
#  - UpgradeVersion/@IncludeMaximum, which wixl ignores;
#  - CustomAction/@Execute="rollback", which wixl builds as an immediate action.
#
# A failure ends the script, through the includer's function that WIXL_ON_ERROR names when it is
# set (build_msi.cmake's fail, which cleans up first), else with the message alone.
include("${CMAKE_CURRENT_LIST_DIR}/msi_readers.cmake")

set(_wixl_conditions "")

function(_wixl_fail message)
  if(WIXL_ON_ERROR)
    cmake_language(CALL ${WIXL_ON_ERROR} "wixl fix-ups: ${message}")
  endif()
  message(FATAL_ERROR "wixl fix-ups: ${message}")
endfunction()

function(_wixl_sql msi)
  foreach(query IN LISTS ARGN)
    execute_process(COMMAND "${MSIBUILD}" "${msi}" -q "${query}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
      _wixl_fail("msibuild could not apply\n  ${query}\n${out}")
    endif()
  endforeach()
endfunction()

function(wixl_strip_conditions source)
  file(READ "${source}" text)
  set(found "${_wixl_conditions}")
  string(REGEX MATCHALL "<Component [^>]*>[ \t\r\n]*<Condition>[^<]*</Condition>" blocks "${text}")
  foreach(block IN LISTS blocks)
    tarnvale_msi_attribute("${block}" Id component)
    string(REGEX REPLACE ".*<Condition>([^<]*)</Condition>" "\\1" condition "${block}")
    tarnvale_msi_unescape("${condition}" condition)
    list(APPEND found "${component}=${condition}")
  endforeach()
  string(REGEX REPLACE "(<Component [^>]*>)[ \t\r\n]*<Condition>[^<]*</Condition>" "\\1" text
         "${text}")
  string(REGEX REPLACE "(<Property [^>]*) Secure=\"yes\"" "\\1" text "${text}")
  string(REGEX REPLACE "\\$([A-Za-z_])" "$$\\1" text "${text}")
  file(WRITE "${source}" "${text}")
  set(_wixl_conditions "${found}" PARENT_SCOPE)
endfunction()

function(wixl_fix_package msi arch)
  if(NOT MSIBUILD OR NOT MSIINFO)
    _wixl_fail("msibuild and msiinfo (msitools) are needed to finish a package that wixl built")
  endif()
  set(text "")
  foreach(source IN LISTS ARGN)
    file(READ "${source}" source_text)
    string(APPEND text "${source_text}")
  endforeach()
  set(queries "")
  if(arch STREQUAL "x64")
    set(win64_default 1)
  else()
    set(win64_default 0)
  endif()

  # Components: the conditions, and the 64-bit bit where Win64 is not given.
  tarnvale_msi_rows("${msi}" Component components)
  string(REGEX MATCHALL "<Component [^>]*>" tags "${text}")
  foreach(tag IN LISTS tags)
    tarnvale_msi_attribute("${tag}" Id id)
    tarnvale_msi_attribute("${tag}" Win64 win64)
    set(condition "")
    foreach(entry IN LISTS _wixl_conditions)
      if(entry MATCHES "^${id}=(.*)$")
        set(condition "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    set(assignments "")
    if(condition)
      list(APPEND assignments "`Condition` = '${condition}'")
    endif()
    if(win64 STREQUAL "" AND win64_default)
      foreach(row IN LISTS components)
        string(REPLACE "\t" ";" fields "${row}")
        list(GET fields 0 row_id)
        list(GET fields 3 attributes)
        if(row_id STREQUAL id)
          math(EXPR attributes "${attributes} | 256")  # msidbComponentAttributes64bit
          list(APPEND assignments "`Attributes` = ${attributes}")
        endif()
      endforeach()
    endif()
    if(assignments)
      list(JOIN assignments ", " assignments)
      list(APPEND queries "UPDATE `Component` SET ${assignments} WHERE `Component` = '${id}'")
    endif()
  endforeach()

  # Registry searches: a default value's is added; the 64-bit bit where Win64 is not given.
  tarnvale_msi_rows("${msi}" RegLocator locators)
  string(REGEX MATCHALL "<RegistrySearch [^>]*>" tags "${text}")
  set(roots HKCR=0 HKCU=1 HKLM=2 HKU=3)
  foreach(tag IN LISTS tags)
    tarnvale_msi_attribute("${tag}" Id id)
    tarnvale_msi_attribute("${tag}" Root root)
    tarnvale_msi_attribute("${tag}" Key key)
    tarnvale_msi_attribute("${tag}" Name name)
    tarnvale_msi_attribute("${tag}" Win64 win64)
    tarnvale_msi_attribute("${tag}" Type type)
    string(REGEX MATCH "${root}=([0-9])" root_match "${roots}")
    set(root_number ${CMAKE_MATCH_1})
    if(type STREQUAL "raw")
      set(locator_type 2)
    elseif(type STREQUAL "directory")
      set(locator_type 0)
    else()
      set(locator_type 1)
    endif()
    set(bitness 0)
    if(win64 STREQUAL "yes" OR (win64 STREQUAL "" AND win64_default))
      set(bitness 16)  # msidbLocatorType64bit
    endif()
    math(EXPR locator_type "${locator_type} | ${bitness}")
    if(name STREQUAL "")
      list(APPEND queries
           "INSERT INTO `RegLocator` (`Signature_`, `Root`, `Key`, `Type`) VALUES ('${id}', ${root_number}, '${key}', ${locator_type})")
    elseif(win64 STREQUAL "" AND win64_default)
      list(APPEND queries "UPDATE `RegLocator` SET `Type` = ${locator_type} WHERE `Signature_` = '${id}'")
    endif()
  endforeach()

  # Secure properties, after those wixl wrote for the upgrades.
  string(REGEX MATCHALL "<Property [^>]*Secure=\"yes\"[^>]*>" tags "${text}")
  set(secure "")
  foreach(tag IN LISTS tags)
    tarnvale_msi_attribute("${tag}" Id id)
    list(APPEND secure "${id}")
  endforeach()
  if(secure)
    # Read from the export as it is: the value's semicolons would split the rows' list.
    execute_process(COMMAND "${MSIINFO}" export "${msi}" Property OUTPUT_VARIABLE properties
                    ERROR_QUIET)
    if(properties MATCHES "\nSecureCustomProperties\t([^\r\n]*)")
      list(PREPEND secure "${CMAKE_MATCH_1}")
    endif()
    list(JOIN secure ";" secure)
    _wixl_sql("${msi}" "DELETE FROM `Property` WHERE `Property` = 'SecureCustomProperties'")
    # Written at once: the value's semicolons would split a CMake list of queries.
    execute_process(COMMAND "${MSIBUILD}" "${msi}" -q
                    "INSERT INTO `Property` (`Property`, `Value`) VALUES ('SecureCustomProperties', '${secure}')"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
      _wixl_fail("msibuild could not write SecureCustomProperties (${secure}):\n${out}")
    endif()
  endif()

  # Rollback actions: in the script (msidbCustomActionTypeInScript) and run only on rollback.
  tarnvale_msi_rows("${msi}" CustomAction actions)
  string(REGEX MATCHALL "<CustomAction [^>]*>" tags "${text}")
  foreach(tag IN LISTS tags)
    tarnvale_msi_attribute("${tag}" Id id)
    tarnvale_msi_attribute("${tag}" Execute execute)
    if(NOT execute STREQUAL "rollback")
      continue()
    endif()
    foreach(row IN LISTS actions)
      string(REPLACE "\t" ";" fields "${row}")
      list(GET fields 0 row_id)
      list(GET fields 1 type)
      if(row_id STREQUAL id)
        math(EXPR type "${type} | 0x400 | 0x100")
        list(APPEND queries "UPDATE `CustomAction` SET `Type` = ${type} WHERE `Action` = '${id}'")
      endif()
    endforeach()
  endforeach()

  # Upgrade rows whose maximum is included (a key column: the row is written again).
  tarnvale_msi_rows("${msi}" Upgrade upgrades)
  string(REGEX MATCHALL "<UpgradeVersion [^>]*>" tags "${text}")
  foreach(tag IN LISTS tags)
    tarnvale_msi_attribute("${tag}" IncludeMaximum include_maximum)
    tarnvale_msi_attribute("${tag}" Property property)
    if(NOT include_maximum STREQUAL "yes")
      continue()
    endif()
    foreach(row IN LISTS upgrades)
      string(REPLACE "\t" ";" fields "${row}")
      list(LENGTH fields count)
      if(count LESS 7)
        continue()
      endif()
      list(GET fields 0 code)
      list(GET fields 1 minimum)
      list(GET fields 2 maximum)
      list(GET fields 4 attributes)
      list(GET fields 6 row_property)
      if(row_property STREQUAL property)
        math(EXPR attributes "${attributes} | 512")  # msidbUpgradeAttributesVersionMaxInclusive
        list(APPEND queries "DELETE FROM `Upgrade` WHERE `ActionProperty` = '${property}'"
             "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${code}', '${minimum}', '${maximum}', ${attributes}, '${property}')")
      endif()
    endforeach()
  endforeach()
  _wixl_sql("${msi}" ${queries})
endfunction()
