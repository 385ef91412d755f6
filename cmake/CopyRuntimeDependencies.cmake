# Run by `cmake --install` for the component "bundled" (BundleLinuxRuntime.cmake): copies into
# <prefix>/lib every library that the programs and the modules they load need, down to the
# libraries that the system keeps. Each goes in under the name the programs ask for.
#   VX9KR_BUNDLE_PROGRAMS  the programs, as built
#   VX9KR_BUNDLE_MODULES   what they load by themselves: the MIDI services' modules, Qt's plugins
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${VX9KR_BUNDLE_PROGRAMS}
  MODULES ${VX9KR_BUNDLE_MODULES}
  PRE_EXCLUDE_REGEXES
    "^ld-linux"
    "^lib(c|m|pthread|dl|rt|resolv|util)\\.so"
    "^lib(stdc\\+\\+|gcc_s)\\.so"
    "^lib(jack|asound)\\.so"
  RESOLVED_DEPENDENCIES_VAR libraries
  UNRESOLVED_DEPENDENCIES_VAR missing
  CONFLICTING_DEPENDENCIES_PREFIX conflicting)
if(missing)
  message(FATAL_ERROR "The kit's programs need libraries that this system lacks: ${missing}")
endif()
# Found twice where /lib is /usr/lib: the same file under two paths.
foreach(name IN LISTS conflicting_FILENAMES)
  set(files)
  foreach(path IN LISTS conflicting_${name})
    file(REAL_PATH ${path} file)
    list(APPEND files ${file})
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(LENGTH files count)
  if(count GREATER 1)
    message(FATAL_ERROR "Two different libraries are called ${name}: ${files}")
  endif()
  list(GET conflicting_${name} 0 path)
  list(APPEND libraries ${path})
endforeach()

foreach(path IN LISTS libraries)
  get_filename_component(name ${path} NAME)
  file(REAL_PATH ${path} file)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib" TYPE FILE RENAME ${name}
    FILES ${file})
endforeach()
