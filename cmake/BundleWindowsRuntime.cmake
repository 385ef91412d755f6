# The Windows kit carries beside its programs what they load: Qt's DLLs, the platform plugin and
# the style, and the compiler's runtime. Windows looks for a program's DLLs in the program's own
# folder, so each folder of programs (the top, Loader, Tools) gets the copies its programs need.
# No windeployqt runs where the kit is built, so the rules find what the programs import with the
# toolchain's objdump, at install time, in the folders named here.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin "${qt_core_dll}" DIRECTORY)
get_filename_component(qt_plugins "${qt_bin}/../plugins" ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE compiler_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
  OUTPUT_VARIABLE thread_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(compiler_runtime "${compiler_runtime}" DIRECTORY)
get_filename_component(thread_runtime "${thread_runtime}" DIRECTORY)
find_program(VX9KR_OBJDUMP NAMES ${CMAKE_CXX_COMPILER_TARGET}-objdump x86_64-w64-mingw32-objdump
  objdump REQUIRED)

set(VX9KR_RUNTIME_FOLDERS "${qt_bin};${compiler_runtime};${thread_runtime}")
set(VX9KR_QT_PLUGINS "${qt_plugins}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallWindowsRuntime.cmake.in
  ${PROJECT_BINARY_DIR}/InstallWindowsRuntime.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/InstallWindowsRuntime.cmake)
