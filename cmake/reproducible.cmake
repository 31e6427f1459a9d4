# reproducible.cmake: the same sources build the same game and datafiles, byte for byte, whatever the folder, time, umask, zone or locale.

# Debug information and __FILE__ name the tree from its top and the build folder by one fixed
# name, so neither where the sources lie nor where they are built reaches the binary; the
# build folder's map comes last because GCC takes the last match and it may lie inside the tree.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

# Installed and packed folders get their modes from here, not from the umask of whoever builds.
set(COIL_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${COIL_DIRECTORY_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${COIL_DIRECTORY_PERMISSIONS})

# CPack reads this file when it packs, so a package's time stamps are the last commit's
# when the builder sets none, as Debian's own tools take the changelog's date.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_time.cmake)
set(CPACK_COIL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
