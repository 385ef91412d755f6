# The kit on Linux as `cmake --install` lays it out, and what it carries so that it runs where
# nothing but the C library is installed.
#
# The programs find what they load in <kit>/lib: the kit's own modules of the MIDI services
# (platform/CMakeLists.txt), and in the component "bundled" the libraries of the system the kit
# was built on (Qt, RtMidi and everything under them), with Qt's plugins in lib/plugins. Their run
# path is an RPATH (see the top CMakeLists.txt), which the loader searches for what their libraries
# and Qt's plugins need as well, so the system's libraries are bundled as they are, unmodified.
# Among them are the GL dispatch libraries that Qt's GUI library links; they would hand drawing
# with GL to the system's own driver, and the kit's windows draw without GL.
#
# A plain `cmake --install` and the .tar.gz include the component "bundled"; the Debian package
# leaves it out (CPackOptions.cmake), its Depends bring the system's own copies.
#
# Left out of the bundle, so always the system's own:
# - the C library (libc, libm, libpthread, libdl, librt, libresolv, libutil, the dynamic loader),
#   which Linux systems share with every program;
# - libstdc++ and libgcc_s: the system's libjack, libasound and GL drivers run on them too, and a
#   process holds one copy of each, so a bundled copy older than the system's would break those;
#   any system with a new enough C library has a new enough one (README: the systems it runs on);
# - libjack and libasound, which belong to the MIDI services: the kit loads them only when one of
#   those services is asked for, and the operator's system keeps them matched to its servers.

# Each program and its folder in the kit, as its install rule puts it, and those that use Qt.
set(VX9KR_KIT_PROGRAMS flashguide . panelflash Loader coreflash Loader vx9kr_sim Tools
  vx9kr_flash Tools)
set(VX9KR_QT_PROGRAMS flashguide panelflash coreflash vx9kr_sim)
# The plugins that the programs load: the X11 and offscreen platforms, and the input contexts
# that the X11 platform asks for (compose keys; IBus where the desktop names it). Images are PNG,
# which Qt reads by itself. The X11 platform also opens libXcursor for the desktop's cursor theme
# where the system has it, and the X server's own cursors serve where not.
set(VX9KR_QT_PLUGINS
  platforms/libqxcb.so
  platforms/libqoffscreen.so
  platforminputcontexts/libcomposeplatforminputcontextplugin.so
  platforminputcontexts/libibusplatforminputcontextplugin.so)

set(programs)
set(qt_program_folders)
while(VX9KR_KIT_PROGRAMS)
  list(POP_FRONT VX9KR_KIT_PROGRAMS target folder)
  if(NOT TARGET ${target})
    continue()
  endif()
  file(RELATIVE_PATH to_lib /kit/${folder} /kit/lib)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_lib}")
  list(APPEND programs $<TARGET_FILE:${target}>)
  if(target IN_LIST VX9KR_QT_PROGRAMS)
    list(APPEND qt_program_folders ${folder})
  endif()
endwhile()
list(REMOVE_DUPLICATES qt_program_folders)

# Qt finds its plugins through a qt.conf beside each program that uses Qt.
set(plugins)
if(qt_program_folders)
  foreach(plugin IN LISTS VX9KR_QT_PLUGINS)
    set(file ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Qt's plugin ${plugin} is not installed: the kit needs ${file}")
    endif()
    get_filename_component(type ${plugin} DIRECTORY)
    install(FILES ${file} DESTINATION lib/plugins/${type} COMPONENT bundled)
    list(APPEND plugins ${file})
  endforeach()
  foreach(folder IN LISTS qt_program_folders)
    file(RELATIVE_PATH to_top /kit/${folder} /kit)
    if(to_top STREQUAL "")
      set(to_top .)
    endif()
    set(conf ${PROJECT_BINARY_DIR}/qt-conf/${folder}/qt.conf)
    file(WRITE ${conf} "[Paths]\nPrefix = ${to_top}\nPlugins = lib/plugins\n")
    install(FILES ${conf} DESTINATION ${folder} COMPONENT bundled)
  endforeach()
endif()

install(CODE "
  set(VX9KR_BUNDLE_PROGRAMS \"${programs}\")
  set(VX9KR_BUNDLE_MODULES \"$<TARGET_FILE:midi_rtmidi>;$<TARGET_FILE:midi_jack>;${plugins}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/CopyRuntimeDependencies.cmake\")"
  COMPONENT bundled)
