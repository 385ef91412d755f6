# RtMidi for Linux, built into the kit from the source scripts/rtmidi-source fetches, static and
# with the ALSA sequencer alone: the kit's own backend serves JACK, so the ALSA module needs
# libasound and nothing else, and the kit depends on no RtMidi package, whose name changes from
# one Debian release to the next.
set(VX9KR_RTMIDI_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/rtmidi
  CACHE PATH "RtMidi's source folder, as scripts/rtmidi-source fetches it")
if(NOT EXISTS ${VX9KR_RTMIDI_SOURCE}/RtMidi.cpp)
  message(FATAL_ERROR
    "RtMidi's source is not in ${VX9KR_RTMIDI_SOURCE}: scripts/setup fetches it there")
endif()
add_library(rtmidi STATIC ${VX9KR_RTMIDI_SOURCE}/RtMidi.cpp)
target_include_directories(rtmidi SYSTEM PUBLIC ${VX9KR_RTMIDI_SOURCE})
target_compile_definitions(rtmidi PRIVATE __LINUX_ALSA__)
target_link_libraries(rtmidi PRIVATE PkgConfig::ALSA Threads::Threads)
set_target_properties(rtmidi PROPERTIES POSITION_INDEPENDENT_CODE ON)
