# tarnvale_x86_sub_build(<target> <folder> <binary dir> [CMAKE_ARGS <args>...]
#                        [BYPRODUCTS <files>...])
#
# A 32-bit x86 build of <folder>, a folder of this project built again by the small project in
# x86_sub_build/, made inside the 64-bit build: with the i686 toolchain, or with -A Win32 for MSVC, which only
# the Visual Studio generators take. It puts its binaries beside the 64-bit ones: the sub-build
# gets TARNVALE_OUTPUT_DIR, this build's runtime output folder, and TARNVALE_GENERATED_DIR, the
# folder of its generated headers (the version and the product's names, src/CMakeLists.txt).
include_guard(GLOBAL)
include(ExternalProject)

set(TARNVALE_X86_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake
    CACHE FILEPATH "Toolchain file of the 32-bit sub-builds")

function(tarnvale_x86_sub_build target folder binary_dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "CMAKE_ARGS;BYPRODUCTS")
  if(MSVC)
    set(target_args CMAKE_GENERATOR ${CMAKE_GENERATOR} CMAKE_GENERATOR_PLATFORM Win32)
    set(toolchain_args)
  else()
    set(target_args)
    set(toolchain_args -DCMAKE_TOOLCHAIN_FILE=${TARNVALE_X86_TOOLCHAIN_FILE})
  endif()
  ExternalProject_Add(${target}
    SOURCE_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/x86_sub_build
    BINARY_DIR ${binary_dir}
    ${target_args}
    CMAKE_ARGS ${toolchain_args}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DTARNVALE_X86_FOLDER=${folder}
               -DTARNVALE_OUTPUT_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
               -DTARNVALE_GENERATED_DIR=${TARNVALE_GENERATED_DIR}
               ${arg_CMAKE_ARGS}
    BUILD_BYPRODUCTS ${arg_BYPRODUCTS}
    INSTALL_COMMAND ""
    # The sub-build follows its sources itself; this only asks it every time.
    BUILD_ALWAYS ON
  )
endfunction()
