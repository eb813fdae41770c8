# The version Windows Installer compares. It reads only the first three fields of a package's
# ProductVersion (major up to 255, minor up to 255, build up to 65535) and ignores a fourth, so
# the project's four fields are folded into three:
#
#   major.minor.patch.tweak  ->  major.minor.(patch * 1000 + tweak)      1.0.0.1 -> 1.0.1
#
# Every release that raises any of the four fields raises the product version, as long as the
# tweak stays below 1000 and the patch below 66; configuring fails otherwise. The exe's own
# version resource keeps the four fields as they are.
function(tarnvale_product_version out version)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$" matched "${version}")
  if(NOT matched)
    message(FATAL_ERROR "version ${version} is not major.minor.patch[.tweak]")
  endif()
  set(major ${CMAKE_MATCH_1})
  set(minor ${CMAKE_MATCH_2})
  set(patch ${CMAKE_MATCH_3})
  set(tweak ${CMAKE_MATCH_5})
  if(tweak STREQUAL "")
    set(tweak 0)
  endif()
  math(EXPR build "${patch} * 1000 + ${tweak}")
  if(major GREATER 255 OR minor GREATER 255 OR tweak GREATER 999 OR build GREATER 65535)
    message(FATAL_ERROR "version ${version} does not fit the package's version rule "
                        "(major and minor at most 255, tweak at most 999, patch at most 65)")
  endif()
  set(${out} "${major}.${minor}.${build}" PARENT_SCOPE)
endfunction()
