# One step of the install tests (cmake -DSTEP=... -P this file):
#   Prefix              installs the build tree into STAGE/prefix, and takes the
#                       first program of the installed guide out of it: its
#                       source, its CMakeLists.txt and the lines that build it
#   ThroughFindPackage  runs the guide's lines that build the program with CMake and run it
#   ThroughPkgConfig    runs the guide's lines that build it with pkg-config's flags and run it
#   Cleanup             removes STAGE
# The guide's lines name the prefix /opt/lumo-gtk: they run with the stage's.
cmake_policy(VERSION 3.25)
set(prefix ${STAGE}/prefix)
set(libdir ${prefix}/${LIBDIR})
set(program ${STAGE}/first-program)
set(guide_prefix /opt/lumo-gtk)
set(guide_section "## A first program")

# Runs a command; on failure, shows what it printed and stops.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${output}")
  endif()
endfunction()

# The code blocks of the guide's first program, in their order: each block's
# language in `languages`, its text in the variable block_<index>.
function(read_first_program guide)
  file(READ ${guide} text)
  string(FIND "${text}" "\n${guide_section}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${guide} has no section \"${guide_section}\"")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(LENGTH "${guide_section}" skip)
  string(SUBSTRING "${text}" ${skip} -1 text)
  string(FIND "${text}" "\n## " end)
  string(SUBSTRING "${text}" 0 ${end} text)
  set(fence "```")
  set(languages)
  set(index 0)
  while(TRUE)
    string(REGEX MATCH "${fence}([a-z]+)\n" opening "${text}")
    if(opening STREQUAL "")
      break()
    endif()
    list(APPEND languages ${CMAKE_MATCH_1})
    string(FIND "${text}" "${opening}" at)
    string(LENGTH "${opening}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "${fence}\n" close)
    string(SUBSTRING "${text}" 0 ${close} block_${index})
    set(block_${index} "${block_${index}}" PARENT_SCOPE)
    string(SUBSTRING "${text}" ${close} -1 text)
    math(EXPR index "${index} + 1")
  endwhile()
  set(languages ${languages} PARENT_SCOPE)
endfunction()

# Runs the guide's shell lines `file` in the program's folder, with the
# stage's prefix for the guide's; the program they run prints to the test.
function(run_guide_lines file)
  file(READ ${program}/${file} lines)
  string(REPLACE "${guide_prefix}/lib" "${libdir}" lines "${lines}")
  string(REPLACE "${guide_prefix}" "${prefix}" lines "${lines}")
  execute_process(COMMAND sh -e -x -c "${lines}" WORKING_DIRECTORY ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the guide's lines failed (${status}):\n${lines}")
  endif()
endfunction()

if(STEP STREQUAL "Prefix")
  file(REMOVE_RECURSE ${STAGE})
  # The guide's lines run in a shell with this path in them: nothing in it
  # may split a word or expand.
  if(NOT prefix MATCHES "^[A-Za-z0-9_./+-]+$")
    message(FATAL_ERROR "the stage's path '${prefix}' holds characters the shell would split or expand")
  endif()
  run(${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${prefix})
  foreach(file ${libdir}/liblumo-base.so.0 ${libdir}/liblumo-gtk.so.0 ${libdir}/pkgconfig/lumo-gtk-3.0.pc
               ${libdir}/cmake/LumoGtk/LumoGtkConfigVersion.cmake
               ${prefix}/include/lumo-gtk-3.0/Lumo/Gtk.hpp ${prefix}/include/lumo-gtk-3.0/Lumo/Base/ManagedPtr.hpp
               ${prefix}/${DOCDIR}/guide.md ${prefix}/${DOCDIR}/unbound.txt)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  # The list of what is not bound says why a GTK function has no binding.
  file(STRINGS ${prefix}/${DOCDIR}/unbound.txt unbound REGEX "^    function Gtk\\.test_display_button_window$")
  if(NOT unbound)
    message(FATAL_ERROR "the installed unbound.txt does not list gtk_test_display_button_window")
  endif()
  # The generator is a build tool.
  if(EXISTS ${prefix}/bin)
    message(FATAL_ERROR "installed programs: ${prefix}/bin")
  endif()
  # The first program as the installed guide gives it: hello.cpp, its
  # CMakeLists.txt, the lines that build it with CMake, then with pkg-config.
  read_first_program(${prefix}/${DOCDIR}/guide.md)
  if(NOT languages STREQUAL "cpp;cmake;sh;sh")
    message(FATAL_ERROR "the guide's first program has the blocks '${languages}', not a source, a CMakeLists.txt "
                        "and two shell blocks")
  endif()
  file(WRITE ${program}/hello.cpp "${block_0}")
  file(WRITE ${program}/CMakeLists.txt "${block_1}")
  file(WRITE ${program}/through-find-package.sh "${block_2}")
  file(WRITE ${program}/through-pkg-config.sh "${block_3}")
elseif(STEP STREQUAL "ThroughFindPackage")
  # The build's own compiler and generator, as a project would be configured on this machine.
  set(ENV{CXX} ${CXX})
  set(ENV{CMAKE_GENERATOR} ${GENERATOR})
  run_guide_lines(through-find-package.sh)
elseif(STEP STREQUAL "ThroughPkgConfig")
  run_guide_lines(through-pkg-config.sh)
elseif(STEP STREQUAL "Cleanup")
  file(REMOVE_RECURSE ${STAGE})
else()
  message(FATAL_ERROR "unknown step '${STEP}'")
endif()
