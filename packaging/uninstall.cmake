# Removes every file the install's manifest lists (DESTDIR honoured), then the
# folders of ours that are left empty.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run make install first)")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  # Our own folders (lib/quillory/app, doc/quillory) go with their last file.
  get_filename_component(folder "${path}" DIRECTORY)
  foreach(depth RANGE 2)  # lib/quillory/app at most
    get_filename_component(name "${folder}" NAME)
    get_filename_component(parent "${folder}" DIRECTORY)
    get_filename_component(parent_name "${parent}" NAME)
    file(GLOB left "${folder}/*")
    if(left OR NOT (name STREQUAL "quillory" OR parent_name STREQUAL "quillory"))
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")  # empty, as checked above
    set(folder "${parent}")
  endforeach()
endforeach()
