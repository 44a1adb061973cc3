# Fails the build when a source file includes a header of a layer it may not
# use. The layers are the folders of src/; each may include itself and the
# layers listed after it here, nothing else:
#   ui/loom     (the toolkit)
#   ui/widgets  ui/loom
#   map         (records, layouts, codecs: nothing of ours)
#   document    map
#   view        ui/widgets ui/loom document map
#   cli         document map
#   shell       everything
# Within src/shell the files must not include each other in a circle either
# (see the end of this file).
# Usage: cmake -DROOT=<source dir>/src -P tools/check_layers.cmake
set(layers ui/loom ui/widgets map document view cli shell)
set(uses_ui/loom "")
set(uses_ui/widgets ui/loom)
set(uses_map "")
set(uses_document map)
set(uses_view ui/widgets ui/loom document map)
set(uses_cli document map)
set(uses_shell ${layers})

# The layer a path under src/ belongs to ("" when none).
function(layer_of path out)
  set(found "")
  foreach(layer ${layers})
    if(path MATCHES "^${layer}/")
      set(found ${layer})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(layer ${layers})
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  set(allowed ${layer} ${uses_${layer}})
  foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^#include \"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      layer_of("${header}" target)
      if(target STREQUAL "")
        continue()
      endif()
      list(FIND allowed "${target}" ok)
      if(ok EQUAL -1)
        string(APPEND failures "  ${source} (${layer}) includes ${header} (${target})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes must point down the layers (see tools/check_layers.cmake):\n${failures}")
endif()

# Fails the build when the files of one of these layers include each other in
# a circle. A header and the source file of the same name are one module
# (shell/menus.h and shell/menus.cpp are "menus"); a module may include
# modules of its layer only when none of them leads back to it, so the
# modules can be read lowest first.
set(acyclic_layers shell)
foreach(layer ${acyclic_layers})
  file(GLOB sources RELATIVE ${ROOT}/${layer} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  set(modules "")
  foreach(source ${sources})
    string(REGEX REPLACE "\\.(h|cpp)$" "" module "${source}")
    list(APPEND modules ${module})
    file(STRINGS ${ROOT}/${layer}/${source} includes REGEX "^#include \"${layer}/[^\"/]+\\.h\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"${layer}/([^\"/]+)\\.h\".*" "\\1" used "${line}")
      if(NOT used STREQUAL module)
        list(APPEND uses_module_${module} ${used})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  # Take away, again and again, the modules that use no module still left;
  # whatever cannot be taken away lies on a circle or leads into one.
  set(left ${modules})
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    foreach(module ${left})
      set(blocked FALSE)
      foreach(used ${uses_module_${module}})
        list(FIND left "${used}" found)
        if(NOT found EQUAL -1)
          set(blocked TRUE)
          break()
        endif()
      endforeach()
      if(NOT blocked)
        list(REMOVE_ITEM left ${module})
        set(progress TRUE)
      endif()
    endforeach()
  endwhile()
  if(left)
    set(report "")
    foreach(module ${left})
      set(edges "")
      foreach(used ${uses_module_${module}})
        list(FIND left "${used}" found)
        if(NOT found EQUAL -1)
          list(APPEND edges ${used})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES edges)
      list(JOIN edges ", " edges)
      string(APPEND report "  ${layer}/${module} includes ${edges}\n")
    endforeach()
    message(FATAL_ERROR
      "The files of src/${layer} include each other in a circle; these modules are on it or lead into it:\n${report}")
  endif()
  foreach(module ${modules})
    unset(uses_module_${module})
  endforeach()
endforeach()
