# Authenticode signing for the build's steps run in script mode (sign_programs.cmake,
# wix/build_msi.cmake). The includer defines fail(<message>), which must end the step.
#
# The certificate is taken from the environment of the build, so that no secret is ever written
# into the CMake cache or the generated build files:
#   TARNVALE_SIGN_PKCS12         PKCS#12 file (certificate and key); unset: nothing is signed
#   TARNVALE_SIGN_PASSWORD       its password (may be empty)
#   TARNVALE_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server
# A signature without a time stamp stops being valid when the certificate expires, so a
# certificate without a time-stamp server fails the step, unless the step is given
# -DSIGN_WITHOUT_TIMESTAMP=ON (the cache option TARNVALE_SIGN_WITHOUT_TIMESTAMP). SIGN_DESCRIPTION,
# when the includer sets it, is the description signed into each file: the build passes the
# product's name (cmake/product_names.cmake).
# The password reaches osslsigncode through a file in a folder only this user can open, deleted
# when signing ends or fails; it is never on a command line and never printed.
#
#   tarnvale_signing_begin(<work folder>)  TARNVALE_SIGNING: the certificate, or "" for none
#   tarnvale_sign(<in> <out>)              a signed copy (SHA-256, SIGN_DESCRIPTION)
#   tarnvale_sign_program(<in> <out>)      the same, checked to be <in> plus a signature
#   tarnvale_signing_end()                 deletes the password file
include_guard(GLOBAL)

macro(tarnvale_signing_begin work_dir)
  set(TARNVALE_SIGNING "$ENV{TARNVALE_SIGN_PKCS12}")
  set(_signing_secret_dir "")
  if(TARNVALE_SIGNING)
    if(NOT OSSLSIGNCODE)
      fail("TARNVALE_SIGN_PKCS12 is set but osslsigncode was not found when the build was configured")
    endif()
    if(NOT EXISTS "${TARNVALE_SIGNING}")
      fail("TARNVALE_SIGN_PKCS12 names ${TARNVALE_SIGNING}, which does not exist")
    endif()
    if("$ENV{TARNVALE_SIGN_TIMESTAMP_URL}" STREQUAL "" AND NOT SIGN_WITHOUT_TIMESTAMP)
      string(CONCAT _signing_message
             "TARNVALE_SIGN_PKCS12 is set but TARNVALE_SIGN_TIMESTAMP_URL is not: a signature "
             "without a time stamp stops being valid when the certificate expires. Name an RFC "
             "3161 time-stamp server in TARNVALE_SIGN_TIMESTAMP_URL, or, for a build that is "
             "never released, configure with -DTARNVALE_SIGN_WITHOUT_TIMESTAMP=ON")
      fail("${_signing_message}")
    endif()
    set(_signing_secret_dir "${work_dir}/signing-secret")
    file(REMOVE_RECURSE "${_signing_secret_dir}")
    file(MAKE_DIRECTORY "${_signing_secret_dir}")
    file(CHMOD "${_signing_secret_dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    file(WRITE "${_signing_secret_dir}/password" "$ENV{TARNVALE_SIGN_PASSWORD}")
    file(CHMOD "${_signing_secret_dir}/password" PERMISSIONS OWNER_READ OWNER_WRITE)
    set(_signing_options -pkcs12 "${TARNVALE_SIGNING}" -readpass
                         "${_signing_secret_dir}/password" -h sha256)
    if(NOT "${SIGN_DESCRIPTION}" STREQUAL "")
      list(APPEND _signing_options -n "${SIGN_DESCRIPTION}")
    endif()
    if(NOT "$ENV{TARNVALE_SIGN_TIMESTAMP_URL}" STREQUAL "")
      list(APPEND _signing_options -ts "$ENV{TARNVALE_SIGN_TIMESTAMP_URL}")
    endif()
  endif()
endmacro()

macro(tarnvale_signing_end)
  if(_signing_secret_dir)
    file(REMOVE_RECURSE "${_signing_secret_dir}")
  endif()
endmacro()

function(_signing_osslsigncode what)
  execute_process(COMMAND "${OSSLSIGNCODE}" ${ARGN} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out_text ERROR_VARIABLE out_text)
  if(NOT result EQUAL 0)
    tarnvale_signing_end()
    fail("osslsigncode could not ${what} (${result}):\n${out_text}")
  endif()
endfunction()

function(tarnvale_sign in out)
  file(REMOVE "${out}")
  _signing_osslsigncode("sign ${in}" sign ${_signing_options} -in "${in}" -out "${out}")
endfunction()

function(tarnvale_sign_program in out)
  tarnvale_sign("${in}" "${out}")
  set(unsigned "${out}.unsigned-again")
  _signing_osslsigncode("remove the signature of ${out}" remove-signature -in "${out}"
                        -out "${unsigned}")
  file(SHA256 "${in}" built_hash)
  file(SHA256 "${unsigned}" unsigned_hash)
  file(REMOVE "${unsigned}")
  if(NOT built_hash STREQUAL unsigned_hash)
    tarnvale_signing_end()
    fail("the signed ${out} without its signature differs from ${in}")
  endif()
endfunction()
