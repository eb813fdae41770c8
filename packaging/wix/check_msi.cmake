# Checks that a built package holds what TarnvaleSchemeRule.wxi asks for, so that a product built
# by a tool that drops part of it fails its build instead of installing a proxy that no link
# reaches. Run it on any .msi that includes the rule (build_msi.cmake runs it on every package it
# makes with wixl):
#
#   cmake -DMSI=<package.msi> [-DMSIINFO=<msiinfo>] [-DRULE=<TarnvaleSchemeRule.wxi>]
#         -P check_msi.cmake
#
# MSIINFO is msitools' msiinfo (found on the PATH when not given); RULE is the rule beside this
# script unless told. The expectations are read from the rule itself:
#  - the proxy's component, TarnvaleLauncherProxyExe, and the actions' Binary row;
#  - every CustomAction, with its type: a DLL action from the Binary table, deferred or rollback,
#    without impersonation, its return ignored; a property-setting one (type 51) with its value;
#  - every Custom, at its sequence number in InstallExecuteSequence, with its condition exactly
#    (a '$' of a component's action included);
#  - every Secure property in SecureCustomProperties, INSTALLDIR too (the actions name the proxy
#    through it);
#  - every RegistrySearch in RegLocator and AppSearch (a key's default value included).
# Plain wixl builds a package that fails it (the '$' eaten, the rollback actions immediate, the
# default value's search and the secure properties dropped); build_msi.cmake's route and WiX 3
# pass. The exit code is 0 when it passes; otherwise every missing or wrong row is listed.
cmake_minimum_required(VERSION 3.20)
if(NOT MSI OR NOT EXISTS "${MSI}")
  message(FATAL_ERROR "check_msi: MSI names no package: '${MSI}'")
endif()
if(NOT RULE)
  set(RULE "${CMAKE_CURRENT_LIST_DIR}/TarnvaleSchemeRule.wxi")
endif()
if(NOT EXISTS "${RULE}")
  message(FATAL_ERROR "check_msi: the rule ${RULE} does not exist: set RULE")
endif()
if(NOT MSIINFO)
  find_program(MSIINFO msiinfo)
  if(NOT MSIINFO)
    message(FATAL_ERROR "check_msi: msiinfo (msitools) not found: set MSIINFO")
  endif()
endif()
get_filename_component(_package_name "${MSI}" NAME)

set(_problems "")
function(_problem text)
  list(APPEND _problems "${text}")
  set(_problems "${_problems}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/msi_readers.cmake")

file(READ "${RULE}" _rule)
# The rule's comments hold examples; only its elements count.
while(TRUE)
  string(FIND "${_rule}" "<!--" _start)
  if(_start EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${_rule}" ${_start} -1 _rest)
  string(FIND "${_rest}" "-->" _length)
  if(_length EQUAL -1)
    message(FATAL_ERROR "check_msi: ${RULE} has a comment without its end")
  endif()
  string(SUBSTRING "${_rule}" 0 ${_start} _before)
  math(EXPR _length "${_length} + 3")
  string(SUBSTRING "${_rest}" ${_length} -1 _rest)
  set(_rule "${_before}${_rest}")
endwhile()

# --- The proxy's component, whose action the conditions read; the actions' DLL.
tarnvale_msi_table("${MSI}" Component _components)
if(NOT "TarnvaleLauncherProxyExe" IN_LIST _components)
  _problem("Component TarnvaleLauncherProxyExe is missing: reference the TarnvaleLauncherProxy component group in a feature")
endif()
tarnvale_msi_table("${MSI}" Binary _binaries)
string(REGEX MATCHALL "<Binary Id=\"[^\"]*\"" _tags "${_rule}")
foreach(tag IN LISTS _tags)
  string(REGEX REPLACE "<Binary Id=\"([^\"]*)\"" "\\1" id "${tag}")
  if(NOT id IN_LIST _binaries)
    _problem("Binary ${id} (TarnvaleSchemeRegistration.dll) is missing")
  endif()
endforeach()

# --- Custom actions and their types.
tarnvale_msi_table("${MSI}" CustomAction _actions)
string(REGEX MATCHALL "<CustomAction [^>]*>" _tags "${_rule}")
foreach(tag IN LISTS _tags)
  tarnvale_msi_attribute("${tag}" Id id)
  if(NOT id IN_LIST _actions)
    _problem("CustomAction ${id} is missing")
    continue()
  endif()
  list(GET _actions_${id} 1 type)
  list(GET _actions_${id} 2 source)
  list(GET _actions_${id} 3 target)
  tarnvale_msi_attribute("${tag}" Property property)
  if(property)
    tarnvale_msi_attribute("${tag}" Value value)
    tarnvale_msi_unescape("${value}" value)
    math(EXPR base "${type} & 0x3F")
    math(EXPR in_script "${type} & 0x400")
    if(NOT base EQUAL 51 OR NOT in_script EQUAL 0 OR NOT source STREQUAL property
       OR NOT target STREQUAL value)
      _problem("CustomAction ${id} must set ${property} to ${value} (type 51): it is type ${type}, ${source} = ${target}")
    endif()
    continue()
  endif()
  tarnvale_msi_attribute("${tag}" DllEntry entry)
  tarnvale_msi_attribute("${tag}" BinaryKey binary)
  tarnvale_msi_attribute("${tag}" Execute execute)
  set(expected 1)  # a DLL in the Binary table
  if(execute STREQUAL "deferred")
    math(EXPR expected "${expected} | 0x400")
  elseif(execute STREQUAL "rollback")
    math(EXPR expected "${expected} | 0x400 | 0x100")
  endif()
  tarnvale_msi_attribute("${tag}" Impersonate impersonate)
  if(impersonate STREQUAL "no")
    math(EXPR expected "${expected} | 0x800")
  endif()
  tarnvale_msi_attribute("${tag}" Return return)
  if(return STREQUAL "ignore")
    math(EXPR expected "${expected} | 0x40")
  endif()
  # No-impersonation means nothing to an immediate action (it always runs as the user), and
  # wixl sets it on those by default: only a script's action is held to it.
  set(compared "${type}")
  if(NOT execute)
    math(EXPR compared "${type} & ~0x800")
    math(EXPR expected "${expected} & ~0x800")
  endif()
  if(NOT compared EQUAL expected OR NOT source STREQUAL binary OR NOT target STREQUAL entry)
    _problem("CustomAction ${id} must be type ${expected} (${execute}, Impersonate=${impersonate}) calling ${binary} ${entry}: it is type ${type} calling ${source} ${target}")
  endif()
endforeach()

# --- Their places in InstallExecuteSequence, conditions included.
tarnvale_msi_table("${MSI}" InstallExecuteSequence _sequence)
string(REGEX MATCHALL "<Custom Action=\"[^\"]*\" Sequence=\"[0-9]+\">[^<]*</Custom>" _customs
       "${_rule}")
foreach(custom IN LISTS _customs)
  string(REGEX MATCH "Action=\"([^\"]*)\" Sequence=\"([0-9]+)\">([^<]*)<" _ "${custom}")
  set(action "${CMAKE_MATCH_1}")
  set(number "${CMAKE_MATCH_2}")
  tarnvale_msi_unescape("${CMAKE_MATCH_3}" condition)
  if(NOT action IN_LIST _sequence)
    _problem("InstallExecuteSequence lacks ${action} (${number}: ${condition})")
    continue()
  endif()
  list(GET _sequence_${action} 1 found_condition)
  list(GET _sequence_${action} 2 found_number)
  if(NOT found_number EQUAL number OR NOT found_condition STREQUAL condition)
    _problem("InstallExecuteSequence has ${action} at ${found_number} on '${found_condition}': it must be at ${number} on '${condition}'")
  endif()
endforeach()

# --- Secure properties.
tarnvale_msi_table("${MSI}" Property _properties)
set(_secure "")
if("SecureCustomProperties" IN_LIST _properties)
  list(GET _properties_SecureCustomProperties 1 _secure)
  string(REPLACE "," ";" _secure "${_secure}")
endif()
string(REGEX MATCHALL "<Property [^>]*Secure=\"yes\"[^>]*>" _tags "${_rule}")
set(_wanted INSTALLDIR)
foreach(tag IN LISTS _tags)
  tarnvale_msi_attribute("${tag}" Id id)
  list(APPEND _wanted "${id}")
endforeach()
foreach(id IN LISTS _wanted)
  if(NOT id IN_LIST _secure)
    _problem("SecureCustomProperties lacks ${id}")
  endif()
endforeach()

# --- Registry searches.
tarnvale_msi_table("${MSI}" RegLocator _locators)
tarnvale_msi_table("${MSI}" AppSearch _searches)
string(REGEX MATCHALL "<Property Id=\"[^\"]*\">[ \t\r\n]*<RegistrySearch [^>]*>" _blocks "${_rule}")
foreach(block IN LISTS _blocks)
  string(REGEX MATCH "<Property Id=\"([^\"]*)\"" _ "${block}")
  set(property "${CMAKE_MATCH_1}")
  string(REGEX MATCH "<RegistrySearch [^>]*>" tag "${block}")
  tarnvale_msi_attribute("${tag}" Id id)
  tarnvale_msi_attribute("${tag}" Key key)
  tarnvale_msi_attribute("${tag}" Name name)
  if(NOT id IN_LIST _locators)
    _problem("RegLocator lacks ${id} (${key} ${name})")
  else()
    list(GET _locators_${id} 2 found_key)
    list(GET _locators_${id} 3 found_name)
    if(NOT found_key STREQUAL key OR NOT found_name STREQUAL name)
      _problem("RegLocator ${id} reads ${found_key} '${found_name}': it must read ${key} '${name}'")
    endif()
  endif()
  if(NOT property IN_LIST _searches)
    _problem("AppSearch lacks ${property} (from ${id})")
  endif()
endforeach()

if(_problems)
  list(JOIN _problems "\n  " _text)
  message(FATAL_ERROR "${_package_name} lacks what TarnvaleSchemeRule.wxi needs (was it built "
                      "with plain wixl? Build it with wix/build_msi.cmake, or WiX 3):\n  ${_text}")
endif()
message(STATUS "${_package_name}: holds what TarnvaleSchemeRule.wxi needs")
