# `cmake --install` in two components. "game": what the Debian package holds, laid out as Debian
# lays out games (the binary in games/, its data in share/games/plushko, the media module in
# lib/plushko, desktop entry, icons, metainfo, man page). "sdk": the maker's frameworks for other
# apps, as CMake config packages (VelvetineEngine, VelvetineCore, VelvetineAudio) and pkg-config
# files, every header under include/velvetine with its path from src/. The game's own layers are in
# neither. Nothing here changes what the game's build compiles or links.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELVETINE_INCLUDE_ROOT ${CMAKE_INSTALL_INCLUDEDIR}/velvetine)
set(VELVETINE_CMAKE_ROOT ${CMAKE_INSTALL_LIBDIR}/cmake)
set(VELVETINE_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/velvetine)

# --- the game ---------------------------------------------------------------------------------
install(TARGETS plushko RUNTIME DESTINATION games COMPONENT game)
install(TARGETS plushko_media LIBRARY DESTINATION lib/plushko COMPONENT game)
# The sample promotion's videos belong to tools/promo-server, not to a player's copy.
install(DIRECTORY ${PLUSHKO_ASSETS_OUT}/ DESTINATION share/games/plushko COMPONENT game
  PATTERN README.md EXCLUDE PATTERN promo EXCLUDE)
set(PLUSHKO_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(PLUSHKO_APP_ID org.velvetine.Plushko)
set(PLUSHKO_HOMEPAGE "https://plushko.example" CACHE STRING "The game's web site (metainfo; its screenshots/ folder holds the three tools/package writes)")
set(PLUSHKO_MAINTAINER "Plushko developers <games@plushko.example>" CACHE STRING "The package's maintainer")
# The release's date is the source's last commit, so a rebuild of one commit gives the same files.
execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct OUTPUT_VARIABLE PLUSHKO_RELEASE_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT PLUSHKO_RELEASE_EPOCH)
  string(TIMESTAMP PLUSHKO_RELEASE_EPOCH "%s" UTC)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${PLUSHKO_RELEASE_EPOCH})
string(TIMESTAMP PLUSHKO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP PLUSHKO_RELEASE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
unset(ENV{SOURCE_DATE_EPOCH})
configure_file(${PLUSHKO_PACKAGING}/${PLUSHKO_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${PLUSHKO_APP_ID}.metainfo.xml @ONLY)
configure_file(${PLUSHKO_PACKAGING}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
# The entry names the program by its installed path, so it is written when the prefix is known.
install(CODE "
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${PLUSHKO_APP_ID}.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PLUSHKO_PACKAGING}/${PLUSHKO_APP_ID}.desktop.in\" \"\${entry}\" @ONLY)
" COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLUSHKO_APP_ID}.metainfo.xml DESTINATION share/metainfo
  COMPONENT game)
# Drawn and written by the build's plushko_desktop_files target (tools/package builds it first).
foreach(size ${PLUSHKO_ICON_SIZES})
  install(FILES ${PLUSHKO_ICONS_OUT}/${size}x${size}/apps/plushko.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT game OPTIONAL)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/man/plushko.6.gz DESTINATION share/man/man6 COMPONENT game OPTIONAL)

# --- the frameworks ---------------------------------------------------------------------------
set(VELVETINE_LAYERS engine sdk services promo audio)
foreach(layer ${VELVETINE_LAYERS})
  set_target_properties(plushko_${layer} PROPERTIES OUTPUT_NAME velvetine_${layer})
  target_include_directories(plushko_${layer} INTERFACE $<INSTALL_INTERFACE:${VELVETINE_INCLUDE_ROOT}>)
endforeach()
# The engine's public headers include Box2D's; the libraries it opens on first use need nothing here.
target_link_libraries(plushko_engine INTERFACE $<INSTALL_INTERFACE:box2d::box2d>)
if(PLUSHKO_SANITIZE)
  # Code built with the sanitizers needs their run-time in whatever links it.
  target_link_options(plushko_engine INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()
set_target_properties(plushko_engine PROPERTIES EXPORT_NAME VelvetineEngine)
set_target_properties(plushko_media PROPERTIES EXPORT_NAME Media)
set_target_properties(plushko_sdk PROPERTIES EXPORT_NAME sdk)
set_target_properties(plushko_services PROPERTIES EXPORT_NAME services)
set_target_properties(plushko_promo PROPERTIES EXPORT_NAME promo)
set_target_properties(plushko_audio PROPERTIES EXPORT_NAME audio)

# One target per framework, as a consumer names it.
add_library(velvetine_core INTERFACE)
target_link_libraries(velvetine_core INTERFACE plushko_promo plushko_services plushko_sdk plushko_engine)
set_target_properties(velvetine_core PROPERTIES EXPORT_NAME VelvetineCore)
add_library(velvetine_audio INTERFACE)
target_link_libraries(velvetine_audio INTERFACE plushko_audio velvetine_core)
set_target_properties(velvetine_audio PROPERTIES EXPORT_NAME VelvetineAudio)
add_library(VelvetineCore::VelvetineCore ALIAS velvetine_core)
add_library(VelvetineAudio::VelvetineAudio ALIAS velvetine_audio)

install(TARGETS plushko_engine EXPORT VelvetineEngineTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
install(TARGETS plushko_media EXPORT VelvetineEngineTargets
  LIBRARY DESTINATION ${VELVETINE_MODULE_DIR} COMPONENT sdk)
install(TARGETS plushko_sdk plushko_services plushko_promo velvetine_core EXPORT VelvetineCoreTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
install(TARGETS plushko_audio velvetine_audio EXPORT VelvetineAudioTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)

# Headers: the engine's (its media module's private ones aside) and both frameworks'.
foreach(folder engine sdk services promo audio localization)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder} DESTINATION ${VELVETINE_INCLUDE_ROOT} COMPONENT sdk
    FILES_MATCHING PATTERN "*.h" PATTERN "plugin" EXCLUDE)
endforeach()

# name | export set | namespace | packages found first | pkg-config name | its requires | its libraries
set(VELVETINE_PACKAGES VelvetineEngine VelvetineCore VelvetineAudio)
set(VelvetineEngine_DEPENDENCIES "SDL2;box2d;nlohmann_json;Threads")
set(VelvetineCore_DEPENDENCIES "VelvetineEngine;nlohmann_json")
set(VelvetineAudio_DEPENDENCIES "VelvetineCore;nlohmann_json")
set(VelvetineEngine_PC velvetine-engine)
set(VelvetineCore_PC velvetine-core)
set(VelvetineAudio_PC velvetine-audio)
set(VelvetineEngine_PC_REQUIRES "sdl2 box2d nlohmann_json")
set(VelvetineCore_PC_REQUIRES "velvetine-engine = ${PROJECT_VERSION}")
set(VelvetineAudio_PC_REQUIRES "velvetine-core = ${PROJECT_VERSION}")
set(VelvetineEngine_PC_LIBS "-lvelvetine_engine -lpthread -ldl")
if(PLUSHKO_SANITIZE)
  string(APPEND VelvetineEngine_PC_LIBS " -fsanitize=address,undefined")
endif()
set(VelvetineCore_PC_LIBS "-lvelvetine_promo -lvelvetine_services -lvelvetine_sdk")
set(VelvetineAudio_PC_LIBS "-lvelvetine_audio")
set(VelvetineEngine_SUMMARY "the engine layer of the Velvetine frameworks (objects, frame loop, physics, rendering, audio out)")
set(VelvetineCore_SUMMARY "service framework: locator, storage, remote config, ads, analytics, game services, promotion")
set(VelvetineAudio_SUMMARY "audio framework: sounds by name in groups, fades, sequences, localized clips")

# The .pc files find their prefix from where they lie, so an installed tree may move.
string(REGEX REPLACE "[^/]+" ".." VELVETINE_PC_TO_PREFIX "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
foreach(package ${VELVETINE_PACKAGES})
  set(VELVETINE_PACKAGE ${package})
  set(VELVETINE_PACKAGE_DEPENDENCIES ${${package}_DEPENDENCIES})
  set(out ${CMAKE_BINARY_DIR}/velvetine/${package})
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/install/PackageConfig.cmake.in
    ${out}/${package}Config.cmake INSTALL_DESTINATION ${VELVETINE_CMAKE_ROOT}/${package})
  write_basic_package_version_file(${out}/${package}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${out}/${package}Config.cmake ${out}/${package}ConfigVersion.cmake
    DESTINATION ${VELVETINE_CMAKE_ROOT}/${package} COMPONENT sdk)
  install(EXPORT ${package}Targets NAMESPACE ${package}:: DESTINATION ${VELVETINE_CMAKE_ROOT}/${package}
    COMPONENT sdk)
  set(VELVETINE_PC_NAME ${${package}_PC})
  set(VELVETINE_PC_SUMMARY ${${package}_SUMMARY})
  set(VELVETINE_PC_REQUIRES ${${package}_PC_REQUIRES})
  set(VELVETINE_PC_LIBS ${${package}_PC_LIBS})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/install/package.pc.in ${out}/${${package}_PC}.pc @ONLY)
  install(FILES ${out}/${${package}_PC}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT sdk)
endforeach()
