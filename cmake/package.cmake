# The Linux desktop integration and the .deb. `cmake --install` puts the launcher entry, the icons, the
# AppStream data, the manual page and the package's documents beside the game; `cpack` (run in the build
# folder) wraps the same install into a .deb for /usr.
set(MERVAK_APP_ID org.mervak.TheMervak)
set(pkg ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${pkg}/linux/${MERVAK_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${pkg}/linux/${MERVAK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 128 256)
  install(FILES ${pkg}/icons/mervak-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${MERVAK_APP_ID}.png)
endforeach()

# The manual page and the changelog go compressed, without a time stamp, so a rebuild gives the same bytes.
find_program(MERVAK_GZIP gzip REQUIRED)
set(gz_dir ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${gz_dir}/mervak.6.gz ${gz_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gz_dir}
  COMMAND ${MERVAK_GZIP} -9nc ${pkg}/linux/mervak.6 > ${gz_dir}/mervak.6.gz
  COMMAND ${MERVAK_GZIP} -9nc ${pkg}/linux/changelog > ${gz_dir}/changelog.gz
  DEPENDS ${pkg}/linux/mervak.6 ${pkg}/linux/changelog VERBATIM)
add_custom_target(mervak_package_docs ALL DEPENDS ${gz_dir}/mervak.6.gz ${gz_dir}/changelog.gz)
install(FILES ${gz_dir}/mervak.6.gz DESTINATION share/man/man6)
install(FILES ${gz_dir}/changelog.gz ${pkg}/linux/copyright DESTINATION share/doc/mervak)
install(FILES ${pkg}/linux/lintian-overrides DESTINATION share/lintian/overrides RENAME mervak)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mervak)
set(CPACK_PACKAGE_VENDOR "The Mervak developers")
set(CPACK_PACKAGE_CONTACT "The Mervak developers <developers@mervak.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D arcade game: catch the litter in Dunvel's collar")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dunvel stands in his classroom with his back to you. Grab the back
of his collar and stretch it open: litter falls from the top of the
screen, and whatever lands in the open collar is caught. Every catch
makes the stream faster; a caught grenade ends the round. The game is
in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' package names and versions come from dpkg-shlibdeps (dpkg-dev), as for any Debian package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the game: no test, tool or library of the build goes into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
