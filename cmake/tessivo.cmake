# Shared build helpers: one library per subsystem from the sources of its folder,
# one GoogleTest program per test folder, one benchmark program per bench folder.

# Adds every immediate subfolder of DIR that has a CMakeLists.txt, in name order.
function(tessivo_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# tessivo_add_library(NAME [DEPS targets...])
# A static library from every .cpp under the calling folder (recursively), except the
# subfolders that have a CMakeLists.txt of their own: those are other libraries.
# Includes are rooted at the source tree: #include "core/imaging/image_view.h".
function(tessivo_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(folder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)  # headers only, for now
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} Threads::Threads ${ARG_DEPS})
endfunction()

# tessivo_add_test(NAME [DEPS targets...])
# One test program from every .cpp under the calling folder (but the subfolders that have a
# CMakeLists.txt of their own), registered with CTest.
function(tessivo_add_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with its own CMakeLists.txt is another test program.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(folder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tessivo_test_support GTest::gtest GTest::gmock ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TESSIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tessivo_add_bench(NAME [DEPS targets...])
function(tessivo_add_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with its own CMakeLists.txt is another program.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(folder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()

# tessivo_app_layer(NAME [EXCLUDE files...] [DEPS targets...])
# One layer of the desktop program (app/CMakeLists.txt): a static library from the sources
# and headers under the calling folder (moc must see the QObject classes that have no source
# file) but the EXCLUDE ones and those of a layer nested in it (app/shell/batch in
# app/shell), its includes rooted at the source tree, an include of an upper layer refused,
# and a use of one refused at link time (tessivo_check_layer_links).
function(tessivo_app_layer name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(TRANSFORM ARG_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  tessivo_app_layer_of(layer)
  foreach(other IN LISTS TESSIVO_APP_LAYERS)
    if(other MATCHES "^${layer}/")
      list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/app/${other}/")
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  tessivo_refuse_upper_includes(${name})
  tessivo_check_layer_links(${name})
endfunction()

# tessivo_check_layer_links(TARGET)
# A program that links every object of the layer library TARGET with the layers below it
# only: a symbol the layer uses from a layer above it is left undefined, and the build stops
# there, naming it. (A plain link of the program would find it in the upper layer's library.)
function(tessivo_check_layer_links target)
  add_executable(${target}_links ${PROJECT_SOURCE_DIR}/cmake/layer_links_main.cpp)
  target_link_libraries(${target}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()

# tessivo_app_layer_of(OUT)
# The layer of the calling folder: its path under app/ ("shell", "shell/batch").
function(tessivo_app_layer_of out)
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/app
             OUTPUT_VARIABLE layer)
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# tessivo_refuse_upper_includes(TARGET)
# Makes an #include of a header of a desktop layer above the calling folder's
# (TESSIVO_APP_LAYERS, lowest first) stop TARGET's compile: a stand-in header of the same
# path, searched before the source tree, holds an #error that names both layers.
function(tessivo_refuse_upper_includes target)
  tessivo_app_layer_of(layer)
  list(FIND TESSIVO_APP_LAYERS ${layer} index)
  if(index EQUAL -1)
    message(FATAL_ERROR "app/${layer} is not listed in TESSIVO_APP_LAYERS")
  endif()
  math(EXPR above "${index} + 1")
  list(LENGTH TESSIVO_APP_LAYERS count)
  if(above EQUAL count)
    return()
  endif()
  list(SUBLIST TESSIVO_APP_LAYERS ${above} -1 upper_layers)
  # Rewritten at every configure; no compile ever reads these files, so none is redone.
  set(root ${CMAKE_CURRENT_BINARY_DIR}/upper_layer_headers)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(upper IN LISTS upper_layers)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/app/${upper}/*.h)
    # A layer nested in an upper one (this one, or one below it) keeps its own headers.
    foreach(nested IN LISTS TESSIVO_APP_LAYERS)
      list(FIND TESSIVO_APP_LAYERS ${nested} nested_index)
      if(nested MATCHES "^${upper}/" AND nested_index LESS_EQUAL index)
        list(FILTER headers EXCLUDE REGEX "^app/${nested}/")
      endif()
    endforeach()
    foreach(header IN LISTS headers)
      file(WRITE ${root}/${header}
           "#error \"app/${layer} lies below app/${upper}: it may not include ${header}\"\n")
    endforeach()
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${root})
endfunction()
