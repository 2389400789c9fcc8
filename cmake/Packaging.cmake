# The installed layout and the Debian package made from it (`cpack -G DEB` in a build folder).
#   bin/shape-puzzle                          the game
#   lib/shape-puzzle/                         its video decoder module (opened with the first video)
#   share/shape-puzzle/                       compiled content and data assets (found from bin/)
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man6   desktop integration
# The local in-house ad server and its sample creatives are a component of their own
# ("house-ad-server"), installed only when asked for:
#   cmake --install build/release --component house-ad-server
include(GNUInstallDirs)

set(SP_GAME_COMPONENT game)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME ${SP_GAME_COMPONENT})

install(TARGETS shape-puzzle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT ${SP_GAME_COMPONENT})
install(TARGETS engine_video_ffmpeg LIBRARY DESTINATION lib/shape-puzzle
    COMPONENT ${SP_GAME_COMPONENT})
install(DIRECTORY ${SP_CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/shape-puzzle
    COMPONENT ${SP_GAME_COMPONENT}
    FILES_MATCHING PATTERN "*.json" PATTERN "*.png" PATTERN "*.wav" PATTERN "*.ogg"
    PATTERN "contact_sheet.png" EXCLUDE
    PATTERN "CMakeFiles" EXCLUDE)

install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/${SP_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${SP_GAME_COMPONENT})
install(FILES ${SP_DESKTOP_DIR}/${SP_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${SP_GAME_COMPONENT})
foreach(size ${SP_ICON_SIZES})
    install(FILES ${SP_DESKTOP_DIR}/icons/${size}x${size}/${SP_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        COMPONENT ${SP_GAME_COMPONENT})
endforeach()
install(FILES ${SP_ICON_SOURCE} RENAME ${SP_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT ${SP_GAME_COMPONENT})
install(FILES ${SP_DESKTOP_DIR}/shape-puzzle.6.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT ${SP_GAME_COMPONENT})
install(FILES ${SP_DESKTOP_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/app/desktop/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/shape-puzzle COMPONENT ${SP_GAME_COMPONENT})

if(TARGET house-ad-server)
    install(TARGETS house-ad-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT house-ad-server EXCLUDE_FROM_ALL)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/tools/house_ad_server/media/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/house-ad-server/media
        COMPONENT house-ad-server EXCLUDE_FROM_ALL)
endif()

# The package holds the game component only.
set(CPACK_COMPONENTS_ALL ${SP_GAME_COMPONENT})
set(CPACK_PACKAGE_NAME shape-puzzle)
set(CPACK_PACKAGE_VENDOR "The Shape Puzzle team")
set(CPACK_PACKAGE_CONTACT "The Shape Puzzle team <team@shape-puzzle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture puzzle game for children of two to six")
set(CPACK_PACKAGE_INSTALL_DIRECTORY shape-puzzle)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "games" would want the binary in /usr/games; the game installs to bin/ as other programs do.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://shape-puzzle.example/)
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the extended description.
set(CPACK_PACKAGE_DESCRIPTION
"A free picture-puzzle game for young children: the child picks a way to
play, a topic and a picture, then drags the picture's pieces onto their
places. Finished pictures unlock frames and special pictures. It shows
advertisements and keeps progress on the device.")
# Library dependencies come from the binaries; SDL_mixer is opened at run time with the first
# sound, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, fonts-sil-andika")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
