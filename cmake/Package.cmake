# What `cmake --install` adds besides the libraries and headers: the CMake
# package (find_package(LumoGtk) gives Lumo::Gtk), the pkg-config file
# lumo-gtk-3.0.pc, the guide and the list of what is not bound. The generator
# is a build tool and stays in the build tree.
include(CMakePackageConfigHelpers)

set(LUMO_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LumoGtk)
install(EXPORT LumoGtkTargets NAMESPACE Lumo:: DESTINATION ${LUMO_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/LumoGtkConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/LumoGtkConfig.cmake
                              INSTALL_DESTINATION ${LUMO_CMAKE_PACKAGE_DIR})
# Before 1.0 a minor release may change the API.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LumoGtkConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LumoGtkConfig.cmake ${PROJECT_BINARY_DIR}/LumoGtkConfigVersion.cmake
        DESTINATION ${LUMO_CMAKE_PACKAGE_DIR})

# The pkg-config file names its prefix relative to its own folder, so the
# tree works wherever `cmake --install --prefix` puts it.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "lumo-gtk installs below its prefix: CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR "
                      "must be relative")
endif()
file(RELATIVE_PATH LUMO_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" LUMO_PC_PREFIX_FROM_PCDIR "${LUMO_PC_PREFIX_FROM_PCDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/lumo-gtk-3.0.pc.in ${PROJECT_BINARY_DIR}/lumo-gtk-3.0.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumo-gtk-3.0.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The guide, where documentation goes (share/doc/lumo-gtk), and beside it the
# generator's list of what GTK's description has that the library leaves
# out, each with its reason, which the guide sends a reader to.
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md ${PROJECT_BINARY_DIR}/generated/unbound.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
