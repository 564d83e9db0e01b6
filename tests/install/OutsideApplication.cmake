# One step of the install tests (cmake -DSTEP=... -P this file):
#   Prefix              installs the build tree into STAGE/prefix
#   ThroughFindPackage  configures, builds and runs the application with find_package
#   ThroughPkgConfig    compiles it with the flags of `pkg-config --cflags --libs` and runs it
#   Cleanup             removes STAGE
set(prefix ${STAGE}/prefix)
set(libdir ${prefix}/${LIBDIR})

# Runs a command; on failure, shows what it printed and stops.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${output}")
  endif()
endfunction()

# Runs the application, its output shown for the test's check.
function(run_application program)
  execute_process(COMMAND ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} failed (${status})")
  endif()
endfunction()

if(STEP STREQUAL "Prefix")
  file(REMOVE_RECURSE ${STAGE})
  run(${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${prefix})
  foreach(file ${libdir}/liblumo-base.so.0 ${libdir}/liblumo-gtk.so.0 ${libdir}/pkgconfig/lumo-gtk-3.0.pc
               ${libdir}/cmake/LumoGtk/LumoGtkConfigVersion.cmake
               ${prefix}/include/lumo-gtk-3.0/Lumo/Gtk.hpp ${prefix}/include/lumo-gtk-3.0/Lumo/Base/ManagedPtr.hpp
               ${prefix}/${DOCDIR}/guide.md)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  # The generator is a build tool.
  if(EXISTS ${prefix}/bin)
    message(FATAL_ERROR "installed programs: ${prefix}/bin")
  endif()
elseif(STEP STREQUAL "ThroughFindPackage")
  set(build ${STAGE}/find-package)
  run(${CMAKE_COMMAND} -S ${APP_SOURCE} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
  run(${CMAKE_COMMAND} --build ${build})
  run_application(${build}/outside-app)
elseif(STEP STREQUAL "ThroughPkgConfig")
  set(build ${STAGE}/pkg-config)
  file(MAKE_DIRECTORY ${build})
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  execute_process(COMMAND pkg-config --cflags --libs lumo-gtk-3.0 RESULT_VARIABLE status OUTPUT_VARIABLE flags
                  ERROR_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config lumo-gtk-3.0: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX} -std=c++20 ${APP_SOURCE}/main.cpp ${flags} -Wl,-rpath,${libdir} -o ${build}/outside-app)
  run_application(${build}/outside-app)
elseif(STEP STREQUAL "Cleanup")
  file(REMOVE_RECURSE ${STAGE})
else()
  message(FATAL_ERROR "unknown step '${STEP}'")
endif()
