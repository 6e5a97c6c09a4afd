# Copies every file below SRC to DST where DST does not have it yet.
file(GLOB_RECURSE _files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${_files})
  if(NOT EXISTS ${DST}/${f})
    get_filename_component(_d ${DST}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${_d})
    file(COPY ${SRC}/${f} DESTINATION ${_d})
  endif()
endforeach()
