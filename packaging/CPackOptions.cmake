# Read by cpack as it starts each generator. The Debian package puts the kit in /opt and adds
# the component "debian" around it (menu entries, icons, copyright, changelog), and leaves out the
# component "bundled" (the libraries the kit carries on Linux), whose place its Depends take; the
# archives keep the kit as installed, with relative paths, and nothing else.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CPACK_VX9KR_DEB_PREFIX})
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_VX9KR_DEB_PROJECTS})
endif()
