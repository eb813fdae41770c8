# Builds the studio's WiX product with plain wixl, run at build time in a folder that holds its
# files:
#
#   cmake -DWIXL=<wixl> -DOUTPUT=<msi> "-DARGUMENTS=<wixl's arguments>" -P plain_wixl.cmake
#
# Today wixl exits 0 and makes a package that never registers the scheme, which the installer
# check must fail. Should the WiX kit make wixl refuse such a product, the build goes on: the
# refusal is written to <msi>.refused, and the test reads it instead (the studio is told at
# build time, which is what the check is for).
cmake_minimum_required(VERSION 3.20)
file(REMOVE "${OUTPUT}" "${OUTPUT}.refused")
execute_process(COMMAND "${WIXL}" ${ARGUMENTS} -o "${OUTPUT}" RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUTPUT}")
  file(REMOVE "${OUTPUT}")
  file(WRITE "${OUTPUT}.refused" "wixl failed (${result}):\n${out}")
  message(STATUS "plain wixl refused the studio's product: ${OUTPUT}.refused")
endif()
