# The Debian package, made by CPack from the install rules (packaging/):
#   cmake --build build-release --target package   (./package does it all)
# Depends comes from dpkg-shlibdeps on the installed executables, plus what
# the program loads by name rather than by linking.

set(XINGCE_PACKAGE_MAINTAINER "The xingce developers <xingce@invalid>" CACHE STRING
    "Maintainer field of the .deb: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xingce)
set(CPACK_PACKAGE_VENDOR "The xingce developers")
set(CPACK_PACKAGE_CONTACT "${XINGCE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill for the Chinese civil-service aptitude test (行测)")
set(CPACK_PACKAGE_DESCRIPTION
"Xingce (行测刷题) drills the multiple-choice questions of the Chinese
civil-service aptitude examination topic by topic: a topic tree that keeps,
for every topic, the questions not done, done wrong and done right; sheets
judged at once (browse) or when handed in (practice); explanations, marks,
favorites and an expression calculator. The question bank is original work
written for the program. Progress is kept in the user's data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${XINGCE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every text of the program is Chinese: without a CJK font it shows boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
# Chinese standard buttons (是 / 否 / 确定) and the designed widths of the Latin
# fonts; without them the program works, in English buttons and other widths.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Folders as Debian has them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
