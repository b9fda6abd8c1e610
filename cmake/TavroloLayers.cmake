# One target per module, and a module sees only the headers of what it links.
#
# Sources include headers by their path from the repository root ("engine/core/World.h"). Instead
# of putting the root on the include path (which would let any file reach any other), each module
# gets an include root of its own under the build folder that holds just a link to its folder. A
# target's include path is then the roots of the modules it links, so including a header of a
# module it may not use fails to build with "No such file".
#
#   tavrolo_module(<target> <folder> [DEPS <targets>...] [PUBLIC <libs>...] [PRIVATE <libs>...])
#
# <folder> is relative to the repository root. DEPS are other modules (public: a module's headers
# may use theirs); PUBLIC and PRIVATE are outside libraries.

set(TAVROLO_LAYER_ROOT "${CMAKE_BINARY_DIR}/layers")

# Gives <target> an include root exposing <folder> (a folder, or a single header) and nothing else.
function(tavrolo_expose target folder)
  set(root "${TAVROLO_LAYER_ROOT}/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

function(tavrolo_module target folder)
  cmake_parse_arguments(PARSE_ARGV 2 M "" "" "DEPS;PUBLIC;PRIVATE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  add_library(${target} STATIC ${sources})
  tavrolo_expose(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${M_DEPS} ${M_PUBLIC} PRIVATE ${M_PRIVATE} tavrolo_warnings)
endfunction()

# Hides an outside library whose headers sit on the compiler's default path (so leaving it out of
# the links is not enough): <target> gets an include root, searched first, where each
# <prefix>/*.h of <imported> is a header that stops the build with <reason>.
function(tavrolo_forbid_headers target imported prefix reason)
  set(root "${TAVROLO_LAYER_ROOT}/forbid_${prefix}")
  if(NOT EXISTS "${root}/${prefix}")
    get_target_property(dirs ${imported} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir ${dirs})
      file(GLOB headers RELATIVE "${dir}/${prefix}" "${dir}/${prefix}/*.h")
      foreach(h ${headers})
        file(WRITE "${root}/${prefix}/${h}" "#error \"${reason}\"\n")
      endforeach()
    endforeach()
  endif()
  target_include_directories(${target} BEFORE PRIVATE "${root}")
endfunction()
