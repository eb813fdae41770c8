# The release's copies of the programs; run at build time by packaging/CMakeLists.txt:
#
#   cmake "-DPROGRAMS=<exe>;<exe>..." -DOUT_DIR=<folder> -DWORK_DIR=<scratch folder>
#         [-DOSSLSIGNCODE=<tool>] [-DSIGN_WITHOUT_TIMESTAMP=ON] ["-DMADE_FROM_THEM=<file>;..."]
#         ["-DSIGN_DESCRIPTION=<the product's name>"] -P sign_programs.cmake
#
# OUT_DIR/<name> of each program is its signed copy when the build's environment names a
# certificate (signing.cmake), else the program as built. The package and the release ZIP both
# take the programs from OUT_DIR, so they carry the same bytes. The built programs stay as they
# are: those are the reproducible ones. A failed step leaves none of the copies behind, nor the
# files MADE_FROM_THEM (the package), so that no build leaves an older one in their place.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/signing.cmake")

set(_outputs)
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name "${program}" NAME)
  list(APPEND _outputs "${OUT_DIR}/${name}")
endforeach()

function(fail message)
  file(REMOVE ${_outputs} ${MADE_FROM_THEM})
  message(FATAL_ERROR "The release's programs: ${message}")
endfunction()

file(REMOVE ${_outputs})
file(MAKE_DIRECTORY "${OUT_DIR}" "${WORK_DIR}")
foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
    fail("${program} does not exist: build it first")
  endif()
endforeach()

tarnvale_signing_begin("${WORK_DIR}")
foreach(program output IN ZIP_LISTS PROGRAMS _outputs)
  if(TARNVALE_SIGNING)
    tarnvale_sign_program("${program}" "${output}")
  else()
    configure_file("${program}" "${output}" COPYONLY)
  endif()
endforeach()
tarnvale_signing_end()

if(TARNVALE_SIGNING)
  message(STATUS "The release's programs are signed with ${TARNVALE_SIGNING}")
else()
  message(STATUS "The release's programs are not signed (TARNVALE_SIGN_PKCS12 is not set)")
endif()
