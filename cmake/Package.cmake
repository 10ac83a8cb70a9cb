# Installation and the Debian package (`cpack -G DEB` in the build folder). The program, Kelvod.dll and the
# translation of Qt's dialogs go into the private folder lib/quorvane, the command bin/quorvane links to the
# program, and the delivered data file becomes a read-only template in share/quorvane, which the program finds
# relative to its own folder.
set(QUORVANE_APP_ID pt.quorvane.Quorvane)

install(TARGETS quorvane RUNTIME DESTINATION lib/quorvane)
install(TARGETS Kelvod LIBRARY DESTINATION lib/quorvane)
install(FILES ${QUORVANE_QT_QM} DESTINATION lib/quorvane)
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../lib/quorvane/quorvane \"\${bin}/quorvane\" SYMBOLIC)
")
install(FILES ${QUORVANE_TEMPLATE_DATA} DESTINATION share/quorvane
    PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

configure_file(${CMAKE_SOURCE_DIR}/resources/linux/${QUORVANE_APP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/linux/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/resources/linux/${QUORVANE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/linux/${QUORVANE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/about/icon.svg DESTINATION share/icons/hicolor/scalable/apps
    RENAME ${QUORVANE_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_CONTACT "Quorvane <suporte@quorvane.pt>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Planeamento das férias dos oficiais de justiça")
set(CPACK_PACKAGE_DESCRIPTION "Regista os oficiais de justiça de uma unidade orgânica, marca os seus dias de \
férias num calendário e mostra, imprime e exporta o mapa geral de férias.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so dpkg-shlibdeps cannot see them: the database driver, SVG icons and the fonts of the
# reports.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, fonts-dejavu-core, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
