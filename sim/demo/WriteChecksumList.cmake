# Writes DATA/SHA256SUMS as sha256sum writes it: for every file under DATA/LCD and DATA/Main, its
# digest in lowercase hex, two blanks and its path relative to DATA with forward slashes, one a
# line, sorted by path, with LF line ends. The digests are CMake's own, so that a test that checks
# the kit's firmware against the list compares two independent SHA-256 implementations.
# Usage: cmake -DDATA=FOLDER -P WriteChecksumList.cmake
if(NOT DATA)
  message(FATAL_ERROR "WriteChecksumList.cmake needs -DDATA=FOLDER")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DATA} ${DATA}/LCD/* ${DATA}/Main/*)
list(SORT files)
set(lines "")
foreach(file IN LISTS files)
  file(SHA256 ${DATA}/${file} digest)
  string(APPEND lines "${digest}  ${file}\n")
endforeach()
file(WRITE ${DATA}/SHA256SUMS.partial "${lines}")
file(RENAME ${DATA}/SHA256SUMS.partial ${DATA}/SHA256SUMS)
