# The Windows installation: one folder with RK38.exe and rk38-cli.exe, the Qt DLLs and plugins the
# window loads, Qt's Russian translation and the compiler's runtime DLLs. Included by
# packaging/CMakeLists.txt; packaging/windows/rk38.nsi makes the installer of the folder.

# Every program carries the version information that Explorer shows (product, version, company, all
# from the project) and an application manifest (packaging/windows/program.manifest.in).
set(RK38_COMPANY "Разработчики RK38" CACHE STRING "Company named in the programs' version information")
function(rk38_windows_resources target description)
  set(RK38_RC_NAME ${target})
  set(RK38_RC_FILE ${target}.exe)
  set(RK38_RC_DESCRIPTION "${description}")
  set(RK38_RC_COMPANY "${RK38_COMPANY}")
  set(RK38_RC_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
  set(RK38_RC_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${target})
  set(RK38_RC_MANIFEST ${dir}/${target}.exe.manifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program.manifest.in ${RK38_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program.rc.in ${dir}/${target}.rc @ONLY)
  set_source_files_properties(${dir}/${target}.rc TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
                              ${RK38_RC_MANIFEST})
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
endfunction()

install(TARGETS rk38-cli RUNTIME DESTINATION .)
rk38_windows_resources(rk38-cli "Опросный лист РК38 без окна программы")
if(NOT TARGET RK38)
  return()
endif()
install(TARGETS RK38 RUNTIME DESTINATION .)
rk38_windows_resources(RK38 "Опросный лист автоматических выключателей серии РК38")

# The program's icon, rendered from the same SVG as the Debian icons (librsvg2-bin, icoutils).
find_program(RK38_RSVG_CONVERT rsvg-convert)
find_program(RK38_ICOTOOL icotool)
if(RK38_RSVG_CONVERT AND RK38_ICOTOOL)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icon)
  set(sizes 16 24 32 48 64 256)
  set(pngs)
  foreach(size ${sizes})
    list(APPEND pngs ${icon_dir}/rk38-${size}.png)
  endforeach()
  set(render)
  foreach(size ${sizes})
    list(APPEND render COMMAND ${RK38_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_dir}/rk38-${size}.png
         ${CMAKE_CURRENT_LIST_DIR}/../icons/rk38.svg)
  endforeach()
  add_custom_command(OUTPUT ${icon_dir}/rk38.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    ${render}
    COMMAND ${RK38_ICOTOOL} -c -o ${icon_dir}/rk38.ico ${pngs}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../icons/rk38.svg VERBATIM)
  file(WRITE ${icon_dir}/rk38.rc "IDI_ICON1 ICON \"${icon_dir}/rk38.ico\"\n")
  add_custom_target(rk38_icon DEPENDS ${icon_dir}/rk38.ico)
  add_dependencies(RK38 rk38_icon)
  set_source_files_properties(${icon_dir}/rk38.rc TARGET_DIRECTORY RK38 PROPERTIES OBJECT_DEPENDS
                              ${icon_dir}/rk38.ico)
  target_sources(RK38 PRIVATE ${icon_dir}/rk38.rc)
  set(RK38_INSTALLER_ICON ${icon_dir}/rk38.ico)
endif()

# The installers' sources with the project's version (tools/package runs makensis and wixl on them).
configure_file(${CMAKE_CURRENT_LIST_DIR}/rk38.nsi.in ${CMAKE_BINARY_DIR}/rk38.nsi @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rk38.wxs.in ${CMAKE_BINARY_DIR}/rk38.wxs @ONLY)

get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin "${qt_core}" DIRECTORY)
get_filename_component(qt_prefix "${qt_bin}" DIRECTORY)
install(FILES ${qt_bin}/Qt6Core.dll ${qt_bin}/Qt6Gui.dll ${qt_bin}/Qt6Widgets.dll DESTINATION .)
# «Печать…»: a window linked with Qt's print support does not start without its DLL (Qt 6 prints on
# Windows from the library itself, without a plugin).
if(TARGET Qt6::PrintSupport)
  install(FILES ${qt_bin}/Qt6PrintSupport.dll DESTINATION .)
endif()
# The platform plugin (without it the window cannot start) and the native widget style.
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles OPTIONAL)
install(FILES ${qt_prefix}/plugins/imageformats/qico.dll DESTINATION imageformats OPTIONAL)
# Qt's own Russian texts (standard buttons, context menus) from Debian's qt6-translations-l10n.
set(RK38_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Folder with Qt's qtbase_*.qm files")
install(FILES ${RK38_QT_TRANSLATIONS}/qtbase_ru.qm DESTINATION translations)

# The compiler's runtime that Qt's DLLs were linked with.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(RK38_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/${RK38_MINGW_TRIPLET}/lib NO_DEFAULT_PATH)
install(FILES ${libstdcxx} ${libgcc} ${RK38_WINPTHREAD_DLL} DESTINATION .)
# Qt finds its plugins and translations beside the program, wherever the user installed it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION .)
