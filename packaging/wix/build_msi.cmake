# Builds a Windows Installer package of the proxy, or a studio's product with the proxy's
# component group; run at build time by packaging/wix/msi.cmake, and by a studio from the
# release ZIP's wix/ (docs/shipping.md):
#
#   cmake -DPROXY_EXE=<built exe> -DSCHEME_DLL=<built TarnvaleSchemeRegistration.dll>
#         [-DPRODUCT_VERSION=<a.b.c>] -DOUTPUT=<msi>
#         -DWORK_DIR=<scratch folder> -DWXS="<source>;<include>;..." [-DARCH=x64|x86]
#         [-DFILES="<file or folder>;..."] [-DDEFINES="<name>=<value>;..."] [-DCOPY_TO=<folder>]
#         [-DCANDLE=<candle> -DLIGHT=<light> | -DWIXL=<wixl> -DMSIBUILD=<tool> -DMSIINFO=<tool>]
#         [-DOSSLSIGNCODE=<tool> [-DSIGN_WITHOUT_TIMESTAMP=ON]] [-DMSIEXTRACT=<tool>]
#         [-DUNSIGNED=ON] [-DEXE_STAMP=<text>] -P build_msi.cmake
#
# Relative paths are taken from the current folder. The WiX sources are built in a staging
# folder, where the exe and the DLL are TarnvaleLauncherProxy.exe and
# TarnvaleSchemeRegistration.dll: FILES are the product's own files, copied there under their
# names (a folder with its contents), so that its Source attributes name them relative to it.
# DEFINES are more build variables (the proxy's component code, ProxyComponentGuid). UNSIGNED
# leaves the environment's certificate unused; EXE_STAMP packages a copy of the exe with
# that text appended (the loader ignores it), so that packages made for tests tell their files
# apart.
#
# When the build's environment names a certificate (../signing.cmake), the package is signed, with
# the ProductName of DEFINES as its description, and the exe and the DLL it is given must be
# signed already: the release's signed copies (../sign_programs.cmake), which the release ZIP
# carries too.
#
# A package whose sources include TarnvaleSchemeRule.wxi is checked by check_msi.cmake once it is
# built (with wixl, and with WiX 3 when MSIINFO is given): one that lacks what the rule needs
# fails the build and is not left behind.
cmake_minimum_required(VERSION 3.20)
# Beside this script in the release ZIP's wix/, one folder up in the source tree.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/signing.cmake")
  include("${CMAKE_CURRENT_LIST_DIR}/signing.cmake")
else()
  include("${CMAKE_CURRENT_LIST_DIR}/../signing.cmake")
endif()

foreach(_path_variable PROXY_EXE SCHEME_DLL OUTPUT WORK_DIR COPY_TO)
  if(${_path_variable})
    get_filename_component(${_path_variable} "${${_path_variable}}" ABSOLUTE)
  endif()
endforeach()
foreach(_list_variable WXS FILES)
  set(_absolute "")
  foreach(_path IN LISTS ${_list_variable})
    get_filename_component(_path "${_path}" ABSOLUTE)
    list(APPEND _absolute "${_path}")
  endforeach()
  set(${_list_variable} "${_absolute}")
endforeach()

get_filename_component(_name "${OUTPUT}" NAME)

function(fail message)
  tarnvale_signing_end()
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${_name}: ${message}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${_stage}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    list(GET ARGN 0 tool)
    get_filename_component(tool "${tool}" NAME)
    fail("${tool} failed (${result}):\n${out}")
  endif()
endfunction()

# Never leave an older package in place of the one this run is asked to make.
file(REMOVE "${OUTPUT}")
if(COPY_TO)
  file(REMOVE "${COPY_TO}/${_name}")
endif()
if(NOT EXISTS "${PROXY_EXE}" OR IS_DIRECTORY "${PROXY_EXE}")
  fail("the proxy to package, ${PROXY_EXE}, does not exist: build TarnvaleLauncherProxy first")
endif()
if(NOT EXISTS "${SCHEME_DLL}" OR IS_DIRECTORY "${SCHEME_DLL}")
  fail("the custom actions' DLL, ${SCHEME_DLL}, does not exist: build scheme_registration_x86 first")
endif()

set(_stage "${WORK_DIR}/msi-stage")
file(REMOVE_RECURSE "${_stage}")
file(MAKE_DIRECTORY "${_stage}")
set(_exe "${_stage}/TarnvaleLauncherProxy.exe")  # what goes into the package
set(_dll "${_stage}/TarnvaleSchemeRegistration.dll")

if(NOT ARCH)
  set(ARCH x64)
endif()
if(UNSIGNED)
  set(TARNVALE_SIGNING "")
else()
  foreach(_define IN LISTS DEFINES)
    if(_define MATCHES "^ProductName=(.*)$")
      set(SIGN_DESCRIPTION "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  tarnvale_signing_begin("${WORK_DIR}")
endif()
if(TARNVALE_SIGNING)
  foreach(_program "${PROXY_EXE}" "${SCHEME_DLL}")
    get_filename_component(_program_name "${_program}" NAME)
    execute_process(COMMAND "${OSSLSIGNCODE}" extract-signature -in "${_program}"
                            -out "${_stage}/${_program_name}.signature.der"
                    RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
    if(NOT _result EQUAL 0)
      fail("${_program} is not signed: a signed package holds the release's signed programs")
    endif()
  endforeach()
endif()
configure_file("${PROXY_EXE}" "${_exe}" COPYONLY)
configure_file("${SCHEME_DLL}" "${_dll}" COPYONLY)
if(EXE_STAMP)
  file(APPEND "${_exe}" "${EXE_STAMP}")
endif()

# wixl takes a file's Source relative to the WiX source, light relative to its working folder:
# both are the staging folder.
set(_unsigned_msi "${_stage}/${_name}")
set(_sources)
foreach(source IN LISTS WXS)
  if(NOT EXISTS "${source}")
    fail("the WiX source ${source} does not exist")
  endif()
  get_filename_component(source_name "${source}" NAME)
  configure_file("${source}" "${_stage}/${source_name}" COPYONLY)
  if(source_name MATCHES "\\.wxs$")  # includes (.wxi) are found beside the sources
    list(APPEND _sources "${source_name}")
  endif()
endforeach()
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${file}")
    fail("the product's file ${file} (FILES) does not exist")
  endif()
  file(COPY "${file}" DESTINATION "${_stage}")
endforeach()
set(_version "ProductVersion=${PRODUCT_VERSION}")
set(_defines "${_version}" "ProxyExe=TarnvaleLauncherProxy.exe"
    "SchemeDll=TarnvaleSchemeRegistration.dll" ${DEFINES})
if(CANDLE AND LIGHT)
  list(TRANSFORM _defines PREPEND "-d")
  run("${CANDLE}" -nologo -arch ${ARCH} ${_defines} ${_sources})
  list(TRANSFORM _sources REPLACE "\\.wxs$" ".wixobj")
  run("${LIGHT}" -nologo -out "${_name}" ${_sources})
elseif(WIXL)
  set(WIXL_ON_ERROR fail)
  include("${CMAKE_CURRENT_LIST_DIR}/wixl_fixups.cmake")
  foreach(source IN LISTS WXS)  # the includes too
    get_filename_component(source_name "${source}" NAME)
    wixl_strip_conditions("${_stage}/${source_name}")
  endforeach()
  set(_wixl_defines)
  foreach(define IN LISTS _defines)
    list(APPEND _wixl_defines -D "${define}")
  endforeach()
  run("${WIXL}" -a ${ARCH} ${_wixl_defines} -o "${_name}" ${_sources})
  # The sources as written, conditions included.
  wixl_fix_package("${_stage}/${_name}" ${ARCH} ${WXS})
else()
  fail("no WiX tool (wixl, or candle and light) was found when the build was configured")
endif()

set(_rule "")
set(_tables "")
foreach(source IN LISTS WXS)
  get_filename_component(source_name "${source}" NAME)
  if(source_name STREQUAL "TarnvaleSchemeRule.wxi")
    set(_rule "${source}")
  endif()
endforeach()
if(_rule AND MSIINFO)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DMSI=${_unsigned_msi}" "-DMSIINFO=${MSIINFO}"
                          "-DRULE=${_rule}" -P "${CMAKE_CURRENT_LIST_DIR}/check_msi.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    fail("the package fails check_msi.cmake:\n${out}")
  endif()
  set(_tables "; its tables hold what TarnvaleSchemeRule.wxi needs")
endif()

if(TARNVALE_SIGNING)
  tarnvale_sign("${_unsigned_msi}" "${OUTPUT}")
  tarnvale_signing_end()
else()
  configure_file("${_unsigned_msi}" "${OUTPUT}" COPYONLY)
endif()

# What the package carries must be the exe staged above, byte for byte.
if(MSIEXTRACT)
  set(_extracted "${_stage}/extracted")
  file(MAKE_DIRECTORY "${_extracted}")
  run("${MSIEXTRACT}" -C "${_extracted}" "${OUTPUT}")
  file(GLOB_RECURSE _found "${_extracted}/*TarnvaleLauncherProxy.exe")
  list(LENGTH _found _count)
  if(NOT _count EQUAL 1)
    fail("the package does not hold exactly one TarnvaleLauncherProxy.exe")
  endif()
  file(SHA256 "${_found}" _packaged_hash)
  file(SHA256 "${_exe}" _staged_hash)
  if(NOT _packaged_hash STREQUAL _staged_hash)
    fail("the exe in the package differs from the one just built")
  endif()
  set(_checked "contents checked")
else()
  set(_checked "contents not checked: msiextract (msitools) not found")
endif()

if(COPY_TO)
  configure_file("${OUTPUT}" "${COPY_TO}/${_name}" COPYONLY)
endif()
if(TARNVALE_SIGNING)
  message(STATUS "${_name}: the package is signed with ${TARNVALE_SIGNING}; ${_checked}${_tables}")
else()
  message(STATUS "${_name}: not signed (TARNVALE_SIGN_PKCS12 is not set); ${_checked}${_tables}")
endif()
