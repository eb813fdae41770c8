# tarnvale_add_kit_sample(<target> KIT nsis|inno OUTPUT <installer> VERSION <a.b.c.d>
#                         [EXE_STAMP <text>] [ALL])
#
# A sample installer of the NSIS or the Inno Setup kit, made at build time by build_kit.cmake
# from the proxy and the registration DLL just built: the release's samples, and for the tests
# the same sample at another version with a copy of the exe stamped (EXE_STAMP appended), which
# plays the next release; each named as the product (cmake/product_names.cmake).
# packaging/CMakeLists.txt finds the tools first.
include_guard(GLOBAL)

function(tarnvale_add_kit_sample target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "KIT;OUTPUT;VERSION;EXE_STAMP" "")
  set(dir ${TARNVALE_PACKAGING_DIR})
  set(proxy $<TARGET_FILE:TarnvaleLauncherProxy>)
  set(dll ${TARNVALE_SCHEME_DLL})
  set(exe ${proxy})
  set(stamp_options)
  get_filename_component(out_dir ${arg_OUTPUT} DIRECTORY)
  get_filename_component(out_base ${arg_OUTPUT} NAME_WLE)
  if(arg_EXE_STAMP)
    set(exe ${CMAKE_CURRENT_BINARY_DIR}/${out_base}-stage/TarnvaleLauncherProxy.exe)
    set(stamp_options "-DEXE_STAMP=${arg_EXE_STAMP}" -DSTAMPED_EXE=${exe})
  endif()
  if(arg_KIT STREQUAL "nsis")
    set(tool ${TARNVALE_MAKENSIS} -V2 -WX -DTARNVALE_PROXY_EXE=${exe} -DTARNVALE_SCHEME_DLL=${dll}
        -DVERSION=${arg_VERSION} -DOUTFILE=${arg_OUTPUT} "-DPRODUCT=${TARNVALE_PRODUCT_NAME}"
        ${dir}/nsis/sample.nsi)
    set(sources ${dir}/nsis/TarnvaleLauncherProxy.nsh ${dir}/nsis/sample.nsi)
  elseif(arg_KIT STREQUAL "inno")
    set(defines /DTarnvaleProxyExe=${exe} /DTarnvaleSchemeDll=${dll}
        /DTarnvaleVersion=${arg_VERSION} "/DTarnvaleProductName=${TARNVALE_PRODUCT_NAME}")
    if(CMAKE_HOST_WIN32)
      set(tool ${TARNVALE_ISCC} /Q /O${out_dir} /F${out_base} ${defines} ${dir}/inno/sample.iss)
    else()
      set(tool sh ${dir}/inno/compile.sh ${TARNVALE_WINE_ENV} ${TARNVALE_INNO_COMPILER_PREFIX}
          ${TARNVALE_ISCC} ${dir}/inno/sample.iss ${out_dir} ${out_base} ${defines})
    endif()
    set(sources ${TARNVALE_ISCC} ${dir}/inno/TarnvaleLauncherProxy.iss ${dir}/inno/sample.iss
        ${dir}/inno/compile.sh)
  else()
    message(FATAL_ERROR "tarnvale_add_kit_sample: KIT is nsis or inno, not '${arg_KIT}'")
  endif()
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DPROXY_EXE=${proxy} -DSCHEME_DLL=${dll} ${stamp_options}
            -DOUTPUT=${arg_OUTPUT} "-DTOOL_COMMAND=${tool}" -P ${dir}/build_kit.cmake
    DEPENDS TarnvaleLauncherProxy ${proxy} scheme_registration_x86 ${dll} ${sources}
            ${dir}/build_kit.cmake
    COMMENT "Building ${out_base}"
    VERBATIM)
  set(all)
  if(arg_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${arg_OUTPUT})
endfunction()
