# Copies the program's data files next to the built program. A file there
# that the program has changed since (a language selection, a saved setting)
# is newer than its source and is kept.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  set(src ${SRC}/${f})
  set(dst ${DST}/${f})
  if(NOT EXISTS ${dst} OR ${src} IS_NEWER_THAN ${dst})
    get_filename_component(dir ${dst} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${src} ${dst})
  endif()
endforeach()
