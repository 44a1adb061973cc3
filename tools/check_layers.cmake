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
