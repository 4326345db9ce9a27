# The user's pages as they are shipped (cmake -P): the README and the pages
# of doc/ that users read, with the pictures they show (user_docs_list.cmake),
# copied from SRC into OUT.  A relative link or picture whose file is not shipped becomes its
# text alone, so that no shipped page points at a file that is not there
# (the developers' pages and the source's manual page stay in the source).
#   cmake -DSRC=<source dir> -DOUT=<dir> -P user_docs.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/user_docs_list.cmake)
set(pages ${user_pages})
set(pictures ${user_pictures})
set(shipped ${pages} ${pictures} LICENSE)

file(REMOVE_RECURSE "${OUT}")
foreach(picture IN LISTS pictures)
  get_filename_component(folder "${OUT}/${picture}" DIRECTORY)
  file(COPY "${SRC}/${picture}" DESTINATION "${folder}")
endforeach()

foreach(page IN LISTS pages)
  file(READ "${SRC}/${page}" text)
  get_filename_component(here "${page}" DIRECTORY)
  # Markdown links and pictures, [text](target) and ![text](target), and
  # the README's <img> pictures, which have no text to stand in for them.
  string(REGEX MATCHALL "!?\\[[^]\n]*\\]\\([^)\n]*\\)" links "${text}")
  string(REGEX MATCHALL "<img src=\"[^\"]*\"[^>]*>" images "${text}")
  foreach(link IN LISTS links images)
    if(link MATCHES "^<img src=\"([^\"]*)\"")
      set(target "${CMAKE_MATCH_1}")
      set(words "")
    else()
      string(REGEX REPLACE "^!?\\[([^]]*)\\]\\(([^)]*)\\)$" "\\1" words "${link}")
      string(REGEX REPLACE "^!?\\[([^]]*)\\]\\(([^)]*)\\)$" "\\2" target "${link}")
    endif()
    if(target MATCHES "^[a-z]+:" OR target MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "#.*$" "" file "${target}")
    if(here)
      set(file "${here}/${file}")
    endif()
    cmake_path(NORMAL_PATH file)
    if(NOT file IN_LIST shipped)
      string(REPLACE "${link}" "${words}" text "${text}")
    endif()
  endforeach()
  file(WRITE "${OUT}/${page}" "${text}")
endforeach()
