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

# Relocations resolved at start and then read-only, as Debian hardens its own programs.
target_link_options(mirel PRIVATE "LINKER:-z,relro" "LINKER:-z,now")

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
# Installed straight onto this system (no DESTDIR, no package manager's triggers): refresh the
# icon cache and the menu so that the entry and its icon show at once.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(icon_cache gtk-update-icon-cache)
    find_program(desktop_database update-desktop-database)
    if(icon_cache AND EXISTS "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/index.theme")
      execute_process(COMMAND "${icon_cache}" -q -t -f "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor")
    endif()
    if(desktop_database)
      execute_process(COMMAND "${desktop_database}" -q "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
  endif()
]] COMPONENT app)

# The local service, an optional component: `make install-service PREFIX=…` (needs Node.js 20 or
# newer at run time). Built sources and the runtime npm packages, in lib/mirel-service.
set(mirel_service "${CMAKE_CURRENT_SOURCE_DIR}/../service")
set(mirel_service_dir "${CMAKE_INSTALL_LIBDIR}/mirel-service")
install(DIRECTORY "${mirel_service}/dist/" DESTINATION "${mirel_service_dir}/dist" COMPONENT service EXCLUDE_FROM_ALL
        PATTERN ".built" EXCLUDE)
install(FILES "${mirel_service}/package.json" "${mirel_service}/package-lock.json" DESTINATION "${mirel_service_dir}"
        COMPONENT service EXCLUDE_FROM_ALL)
install(PROGRAMS "${mirel_service}/bin/mirel-service" DESTINATION "${mirel_service_dir}/bin" COMPONENT service
        EXCLUDE_FROM_ALL)
install(DIRECTORY "${mirel_service}/node_modules/" DESTINATION "${mirel_service_dir}/node_modules" USE_SOURCE_PERMISSIONS
        COMPONENT service EXCLUDE_FROM_ALL PATTERN ".bootstrap-stamp" EXCLUDE)
install(CODE "
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${mirel_service_dir}\")
  # Development packages (compilers, linters, test runners) do not ship.
  execute_process(COMMAND npm prune --omit=dev --no-audit --no-fund --loglevel=error WORKING_DIRECTORY \"\${dir}\"
                  RESULT_VARIABLE pruned)
  if(NOT pruned EQUAL 0)
    message(FATAL_ERROR \"npm prune failed in \${dir}\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"../${mirel_service_dir}/bin/mirel-service\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mirel-service\" SYMBOLIC)
" COMPONENT service EXCLUDE_FROM_ALL)
