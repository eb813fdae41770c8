# npm packages the build runs (Inno Setup's compiler, the workflow validator), each pinned by the
# package.json and package-lock.json of a source folder and installed into a folder of the build
# tree.
include_guard(GLOBAL)

# On Windows, npm.cmd first: Node.js installs an extensionless npm beside it, a shell script that
# only a Unix shell runs.
if(CMAKE_HOST_WIN32)
  find_program(TARNVALE_NPM NAMES npm.cmd npm)
else()
  find_program(TARNVALE_NPM npm)
endif()

# tarnvale_npm_ci(<source folder> <install folder> <file it installs> <comment>)
# A build step that runs `npm ci` into the install folder (made if missing), again only when
# either file changes.
# Used by a target of the calling folder that depends on <file it installs>.
function(tarnvale_npm_ci source_dir install_dir installed comment)
  add_custom_command(
    OUTPUT ${installed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${install_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source_dir}/package.json ${source_dir}/package-lock.json
            ${install_dir}
    COMMAND ${TARNVALE_NPM} ci --prefix ${install_dir} --ignore-scripts --no-audit --no-fund
            --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${installed}
    DEPENDS ${source_dir}/package.json ${source_dir}/package-lock.json
    COMMENT "${comment}"
    VERBATIM)
endfunction()
