# The kit's packages, made by CPack from what `cmake --install` lays out. On Linux: a .tar.gz of
# the kit as installed, and a Debian package that puts it in /opt with menu entries around it.
# `cpack --config <build>/CPackConfig.cmake` makes them; scripts/package makes and checks them.
if(NOT VX9KR_WITH_QT)
  return()
endif()

set(VX9KR_PACKAGE_MAINTAINER "VX9KR Update Kit Team <vx9kr-kit@veldra.example>"
  CACHE STRING "Maintainer of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME vx9kr-update-kit)
set(CPACK_PACKAGE_VENDOR VELDRA)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Firmware update kit for the VX9KR digital mixing device")
set(CPACK_PACKAGE_DESCRIPTION
  "The kit updates the firmware of the VX9KR's two processors from a computer
over MIDI. Flashguide walks the operator through the update and starts the
loaders: Panelflash for the LCD CPU and Coreflash for the Main CPU.
vx9kr-flash runs both updates from a terminal, and a virtual VX9KR with
demonstration firmware lets one try them without the device.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright)
# The programs are built with debug info, which stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/CPackOptions.cmake)

if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME vx9kr-update-kit)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VX9KR_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  # Depends name what the programs link, under the names that every release the kit is tried on
  # knows (Debian 12 and 13; in 13 the libraries renamed for 64-bit time still provide the old
  # names): the C and C++ libraries and Qt 6 from 6.4 on. RtMidi is inside the kit. The ALSA and
  # JACK libraries are loaded only by the kit's MIDI modules, when a program looks for their
  # service, so they are recommended. The kit tries the ALSA sequencer first, which is part of the
  # kernel and needs no server; a JACK server only serves where no sequencer exists, as in some
  # containers, so it is suggested rather than recommended, which would install it on every
  # desktop. scripts/package checks that these cover what the packaged programs and modules need.
  # The versions are those dpkg-shlibdeps finds for the symbols the kit uses, Qt's raised to 6.4.
  set(deb_depends "libc6 (>= 2.34)" "libgcc-s1 (>= 3.0)" "libstdc++6 (>= 12)")
  foreach(qt_library core dbus gui widgets)
    list(APPEND deb_depends "libqt6${qt_library}6 (>= 6.4.0)")
  endforeach()
  list(JOIN deb_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libasound2 (>= 1.0.16), libjack-jackd2-0 (>= 1.9.10+20150825) | libjack-0.125")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS jackd2)
  # Read by CPackOptions.cmake, which applies them to the Debian package alone: the kit (the
  # install rules' default component, "Unspecified") and what the package adds around it, without
  # the libraries that the .tar.gz carries (the component "bundled").
  set(CPACK_VX9KR_DEB_PREFIX /opt/vx9kr-update-kit)
  set(CPACK_VX9KR_DEB_PROJECTS
    ${PROJECT_BINARY_DIR} ${PROJECT_NAME} Unspecified /
    ${PROJECT_BINARY_DIR} ${PROJECT_NAME} debian /)
  add_subdirectory(packaging)
endif()

# The Windows packages are made on the Linux machines that build the kit, with Debian's makensis,
# and tried under Wine (scripts/test-windows); the macOS one waits for a first run on a Mac.
if(WIN32)
  # A ZIP of the kit as installed (its programs with what they load beside them), and a 64-bit
  # installer that puts it in Program Files, with the three programs and the uninstaller in the
  # Start menu. The operator's settings stay in the registry when the kit is uninstalled.
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "VX9KR Update Kit")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # A 64-bit installer; CPack's own is a 32-bit one.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_DISPLAY_NAME "VX9KR Firmware Update Kit")
  set(CPACK_NSIS_PACKAGE_NAME "VX9KR Firmware Update Kit")
  set(CPACK_NSIS_INSTALLED_ICON_NAME Flashguide.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(menu_entries
    "VX9KR Flashguide" Flashguide.exe
    "VX9KR Panelflash" Loader\\\\Panelflash.exe
    "VX9KR Coreflash" Loader\\\\Coreflash.exe)
  set(CPACK_NSIS_CREATE_ICONS_EXTRA "")
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "")
  while(menu_entries)
    list(POP_FRONT menu_entries name program)
    string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA
      "  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\${name}.lnk' '$INSTDIR\\\\${program}'\n")
    string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA
      "  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\${name}.lnk'\n")
  endwhile()
elseif(APPLE)
  # A disk image holding the kit's folder, for the operator to drag where they like; the guide
  # finds its loaders beside itself wherever the folder goes. Qt is deployed into the kit on
  # Windows only, so on a Mac the programs use the Qt they were built with.
  set(CPACK_GENERATOR DragNDrop)
  set(CPACK_DMG_VOLUME_NAME "VX9KR Update Kit")
  set(CPACK_DMG_FORMAT UDBZ)
endif()

include(CPack)
