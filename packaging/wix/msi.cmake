# tarnvale_add_msi(<target> OUTPUT <msi> VERSION <a.b.c.d> WXS <sources and includes...>
#                  [ARCH x64|x86] [COPY_TO <folder>] [UNSIGNED] [EXE_STAMP <text>]
#                  [EXE <file> DLL <file> PROGRAMS_TARGET <target>] [WORK_DIR <folder>]
#                  [DEFINES <name>=<value>...] [ALL])
#
# A package of the proxy just built, made at build time by build_msi.cmake: the release package,
# and for the tests the same package at other versions and a minimal 32-bit product. VERSION is
# the project's version; the package's ProductVersion follows product_version.cmake. EXE and DLL,
# made by PROGRAMS_TARGET, are the exe and the custom actions' DLL to package in place of the
# built ones (the release's signed copies); a package that is not UNSIGNED is signed when the
# build is given a certificate, and then needs them signed. DEFINES are more WiX build variables
# (ProxyComponentGuid: packaging/wix/TarnvaleLauncherProxy.wxs).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../product_version.cmake)

function(tarnvale_add_msi target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNSIGNED;ALL"
                        "OUTPUT;VERSION;ARCH;COPY_TO;EXE_STAMP;EXE;DLL;PROGRAMS_TARGET;WORK_DIR"
                        "WXS;DEFINES")
  if(NOT arg_ARCH)
    set(arg_ARCH x64)
  endif()
  if(NOT arg_EXE)
    set(arg_EXE $<TARGET_FILE:TarnvaleLauncherProxy>)
    set(arg_DLL ${TARNVALE_SCHEME_DLL})
    set(arg_PROGRAMS_TARGET TarnvaleLauncherProxy scheme_registration_x86)
  endif()
  tarnvale_product_version(product_version ${arg_VERSION})
  set(outputs ${arg_OUTPUT})
  set(options)
  if(arg_COPY_TO)
    get_filename_component(name ${arg_OUTPUT} NAME)
    list(APPEND outputs ${arg_COPY_TO}/${name})
    list(APPEND options -DCOPY_TO=${arg_COPY_TO})
  endif()
  if(arg_UNSIGNED)
    list(APPEND options -DUNSIGNED=ON)
    set(stamp)
  else()
    set(stamp ${TARNVALE_SIGNING_STAMP})
    list(APPEND options -DSIGN_WITHOUT_TIMESTAMP=${TARNVALE_SIGN_WITHOUT_TIMESTAMP})
  endif()
  if(arg_EXE_STAMP)
    list(APPEND options -DEXE_STAMP=${arg_EXE_STAMP})
  endif()
  if(arg_DEFINES)
    string(REPLACE ";" "\\;" defines "${arg_DEFINES}")
    list(APPEND options "-DDEFINES=${defines}")
  endif()
  if(arg_WORK_DIR)
    set(work_dir ${arg_WORK_DIR})
  else()
    get_filename_component(work_dir ${arg_OUTPUT} NAME_WLE)
    set(work_dir ${CMAKE_CURRENT_BINARY_DIR}/${work_dir})
  endif()
  set(script ${TARNVALE_PACKAGING_DIR}/wix/build_msi.cmake)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND}
            -DPROXY_EXE=${arg_EXE} -DSCHEME_DLL=${arg_DLL}
            -DPRODUCT_VERSION=${product_version}
            -DARCH=${arg_ARCH} -DOUTPUT=${arg_OUTPUT} -DWORK_DIR=${work_dir} "-DWXS=${arg_WXS}"
            ${TARNVALE_WIX_TOOL} -DOSSLSIGNCODE=${TARNVALE_OSSLSIGNCODE}
            -DMSIEXTRACT=${TARNVALE_MSIEXTRACT} ${options} -P ${script}
    DEPENDS ${arg_PROGRAMS_TARGET} ${arg_EXE} ${arg_DLL} ${arg_WXS} ${stamp} ${script}
            ${TARNVALE_PACKAGING_DIR}/wix/wixl_fixups.cmake ${TARNVALE_PACKAGING_DIR}/wix/check_msi.cmake
            ${TARNVALE_PACKAGING_DIR}/wix/msi_readers.cmake
            ${TARNVALE_PACKAGING_DIR}/signing.cmake
    COMMENT "Packaging ${arg_OUTPUT}"
    VERBATIM)
  if(arg_ALL)
    add_custom_target(${target} ALL DEPENDS ${outputs})
  else()
    add_custom_target(${target} DEPENDS ${outputs})
  endif()
  if(NOT arg_UNSIGNED)
    add_dependencies(${target} launcher_proxy_signing_settings)
  endif()
endfunction()
