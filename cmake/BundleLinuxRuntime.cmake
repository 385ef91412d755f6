# The kit on Linux as `cmake --install` lays it out.
#
# The programs find what they load in <kit>/lib: the kit's own modules of the MIDI services
# (platform/CMakeLists.txt), through their run path, an RPATH (see the top CMakeLists.txt).

# Each program and its folder in the kit, as its install rule puts it.
set(VX9KR_KIT_PROGRAMS flashguide . panelflash Loader coreflash Loader vx9kr_sim Tools
  vx9kr_flash Tools)

while(VX9KR_KIT_PROGRAMS)
  list(POP_FRONT VX9KR_KIT_PROGRAMS target folder)
  if(NOT TARGET ${target})
    continue()
  endif()
  file(RELATIVE_PATH to_lib /kit/${folder} /kit/lib)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_lib}")
endwhile()
