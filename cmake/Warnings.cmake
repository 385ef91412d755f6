# Our own code builds without warnings; third-party headers are included as system headers.
# VX9KR_WERROR makes any warning fail the build, as the Windows preset does.
option(VX9KR_WERROR "Treat warnings in the kit's own code as errors" OFF)

function(vx9kr_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(VX9KR_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VX9KR_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
