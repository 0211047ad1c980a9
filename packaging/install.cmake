# Install rules: the executable, its menu entry, its icons in the hicolor theme and its AppStream
# description. `make install PREFIX=…` runs them; DESTDIR is respected.
include(GNUInstallDirs)

set(MIREL_PACKAGING "${CMAKE_CURRENT_LIST_DIR}")
set(MIREL_APP_ID "ai.mirel.desktop")

# The release in the AppStream file is the configuration's version, dated by the commit that set it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${MIREL_CONFIG}")
file(READ "${MIREL_CONFIG}" mirel_config_text)
string(JSON MIREL_VERSION GET "${mirel_config_text}" identity version)
execute_process(
  COMMAND git log -1 --format=%cs -- "${MIREL_CONFIG}"
  WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
  OUTPUT_VARIABLE MIREL_RELEASE_DATE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
if(NOT MIREL_RELEASE_DATE MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
  string(TIMESTAMP MIREL_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
configure_file("${MIREL_PACKAGING}/${MIREL_APP_ID}.metainfo.xml.in" "${CMAKE_BINARY_DIR}/${MIREL_APP_ID}.metainfo.xml"
               @ONLY)
file(WRITE "${CMAKE_BINARY_DIR}/version.txt" "${MIREL_VERSION}\n")

install(TARGETS mirel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT app)
install(FILES "${MIREL_PACKAGING}/${MIREL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
        COMPONENT app)
install(FILES "${CMAKE_BINARY_DIR}/${MIREL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
        COMPONENT app)
set(mirel_icon_theme "${CMAKE_CURRENT_SOURCE_DIR}/../config/icons/hicolor")
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES "${mirel_icon_theme}/${size}x${size}/${MIREL_APP_ID}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" COMPONENT app)
endforeach()
install(FILES "${mirel_icon_theme}/scalable/${MIREL_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT app)
install(FILES "${MIREL_PACKAGING}/mirel.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT app)
