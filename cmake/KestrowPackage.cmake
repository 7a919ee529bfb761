# Installing (cmake --install) and the Debian package (cpack -G DEB): the
# two programs, the desktop's menu entry, the program icon in every size and
# the data files the programs read (DataFiles).
include(GNUInstallDirs)

install(TARGETS kestrow-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(KESTROW_GUI)
    install(TARGETS kestrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/kestrow.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size IN ITEMS 16 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kestrow-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kestrow.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kestrow.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrow)
install(FILES "${PROJECT_SOURCE_DIR}/resources/data/SatcoDX TransTable.txt" DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrow)
if(KESTROW_GUI)
    # The languages: English as the program writes it from its forms, and the translations.
    install(FILES ${PROJECT_BINARY_DIR}/data/English.lng ${PROJECT_SOURCE_DIR}/resources/data/German.lng
        ${PROJECT_SOURCE_DIR}/resources/data/Dutch.lng DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrow)
endif()
foreach(language IN ITEMS English German Dutch)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/data/Kestrow_${language}.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrow)
endforeach()

set(KESTROW_MAINTAINER "Kestrow developers <kestrow@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kestrow")
set(CPACK_PACKAGE_VENDOR "Varnell")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor of the channel lists of Enigma 1 and Enigma 2 receivers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kestrow opens a receiver's file-set (lamedb or services, the bouquet files, satellites.xml and the "
    "parental-control list), lets you sort services into bouquets and saves the set back with backups. "
    "kestrow-cli runs the same code from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTROW_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
# The libraries the programs link are found by dpkg-shlibdeps; Qt loads its
# platform plugins at run time, so the window needs them named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KESTROW_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # Qt's own texts (message box buttons, file dialogs) in the chosen language.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
endif()
include(CPack)
