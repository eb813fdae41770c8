# The product's names and codes, each once. CMake passes them on: to the version resources, the
# registration's names, the link check and the tests (the generated tarnvale_product.h,
# src/CMakeLists.txt, which the 32-bit sub-builds and the per-user files' writer include too), to
# the package (WiX -d, packaging/CMakeLists.txt), to the sample installers (NSIS -D, Inno Setup /D,
# packaging/kit_sample.cmake), to the signatures' description (SIGN_DESCRIPTION,
# packaging/signing.cmake) and to the release ZIP's README.txt.

# What Windows shows for the proxy: its version resource's names, the package's product, the
# sample installers' Uninstall entries, the application Settings offers, and the key below which
# the proxy's own values are.
set(TARNVALE_PRODUCT_NAME "Tarnvale Launcher Proxy")
# The package's upgrade code: the same in every release, so that each replaces the one before.
set(TARNVALE_UPGRADE_CODE 3B8E5F21-7A64-4C09-8D2E-91F4A6C0B753)
# The package's code for the proxy's component, the same in every release (the folder is chosen
# at install time, so no code derived from the authored folder would do). A studio's own product
# passes its own, or *.
set(TARNVALE_PROXY_COMPONENT_GUID 6F2C1D8E-4B7A-4E5D-9C31-2A8F0B6D7E41)
