# Installing the component for hosts: one static library (libvamrules.a, every area's archive
# merged so a host links one thing), the Qt presenter beside it when it is built, the modules the
# command-line host opens on demand (the server engines, and the Qt presenter for --ui qt), the public headers
# and the frame/ui headers a host uses to choose settings and a presenter, the command-line host,
# the reference database scripts, a CMake package (find_package(vamrules) gives vamrules::vamrules
# and vamrules::qt) and a pkg-config file, vamrules-cpp.pc. Paths under the prefix follow Debian's
# layout (bin, lib/<triplet>, include, share), and the package and the .pc files find the prefix
# relative to themselves, so they work wherever the prefix is moved. The Debian package
# (VamrulesPackage.cmake) installs the same files under /usr.
#
# For hosts in other languages: the C interface libvamrules.so (with its SONAME link and the
# development link beside it), found by `pkg-config vamrules`, and the Python module in Debian's
# Python folder, which finds the library by the relative path written into it here.
include(GNUInstallDirs)
set(vamrules_default_libdir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(vamrules_default_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(VAMRULES_LIBDIR ${vamrules_default_libdir} CACHE STRING "Library folder under the prefix")
# The Python module's folder under the prefix (/usr/lib/python3/dist-packages in the package).
set(VAMRULES_PYTHON_DIR "lib/python3/dist-packages" CACHE STRING "Python module folder under the prefix")
# How to climb from the CMake package and pkg-config folders back to the prefix.
file(RELATIVE_PATH VAMRULES_PC_TO_PREFIX /prefix/${VAMRULES_LIBDIR}/pkgconfig /prefix)
file(RELATIVE_PATH VAMRULES_CMAKE_TO_PREFIX /prefix/${VAMRULES_LIBDIR}/cmake/vamrules /prefix)

set(vamrules_package_areas vamrules_server vamrules_business vamrules_rules vamrules_posting vamrules_savedata
    vamrules_validate vamrules_compare vamrules_grid vamrules_frame vamrules_ui vamrules_refdb vamrules_backends vamrules_linked_engines
    vamrules_odbc vamrules_postgres vamrules_sqlite vamrules_tsql vamrules_data)
set(vamrules_archive ${PROJECT_BINARY_DIR}/package/libvamrules.a)
set(vamrules_merge_script "CREATE ${vamrules_archive}\n")
set(vamrules_merged_areas)
foreach(area ${vamrules_package_areas})
  if(TARGET ${area})
    get_target_property(area_type ${area} TYPE)
    if(area_type STREQUAL "STATIC_LIBRARY")
      string(APPEND vamrules_merge_script "ADDLIB $<TARGET_FILE:${area}>\n")
      list(APPEND vamrules_merged_areas ${area})
    endif()
  endif()
endforeach()
string(APPEND vamrules_merge_script "SAVE\nEND\n")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package/merge-archives.mri CONTENT "${vamrules_merge_script}")

add_custom_command(OUTPUT ${vamrules_archive}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${vamrules_archive}
  COMMAND sh -c "'${CMAKE_AR}' -M < '${PROJECT_BINARY_DIR}/package/merge-archives.mri'"
  DEPENDS ${vamrules_merged_areas} ${PROJECT_BINARY_DIR}/package/merge-archives.mri
  COMMENT "Merging the area libraries into libvamrules.a"
  VERBATIM)
add_custom_target(vamrules_package ALL DEPENDS ${vamrules_archive})

configure_file(${CMAKE_CURRENT_LIST_DIR}/vamrulesConfig.cmake.in ${PROJECT_BINARY_DIR}/package/vamrulesConfig.cmake @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vamrules-cpp.pc.in ${PROJECT_BINARY_DIR}/package/vamrules-cpp.pc @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vamrulesConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)

install(FILES ${vamrules_archive} DESTINATION ${VAMRULES_LIBDIR})
# `cmake --install --strip` (and the Debian package) strips the archive's debug information too, as
# it strips the program: install(FILES) alone would leave it.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VAMRULES_LIBDIR}/libvamrules.a\")
endif()")
if(TARGET vamrules_qt)
  install(FILES $<TARGET_FILE:vamrules_qt> DESTINATION ${VAMRULES_LIBDIR} RENAME libvamrules_qt.a)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vamrules DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vamrules/internal FILES_MATCHING PATTERN "*.hpp")
install(TARGETS vamrules_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules the command opens on demand (the server engines for postgresql:// and odbc: URLs, the Qt
# presenter for --ui qt), in a folder of the component's own under the library folder; the command
# finds them from its own place.
install(TARGETS vamrules_postgres_module vamrules_odbc_module LIBRARY DESTINATION ${VAMRULES_LIBDIR}/vamrules)
if(TARGET vamrules_qt_module)
  install(TARGETS vamrules_qt_module LIBRARY DESTINATION ${VAMRULES_LIBDIR}/vamrules)
endif()
file(RELATIVE_PATH vamrules_bin_to_module /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VAMRULES_LIBDIR}/vamrules)
target_compile_definitions(vamrules_cli PRIVATE VAMRULES_MODULE_INSTALLED_DIR="${vamrules_bin_to_module}")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/db/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vamrules/db)
install(FILES ${PROJECT_BINARY_DIR}/package/vamrulesConfig.cmake ${PROJECT_BINARY_DIR}/package/vamrulesConfigVersion.cmake
  DESTINATION ${VAMRULES_LIBDIR}/cmake/vamrules)
install(FILES ${PROJECT_BINARY_DIR}/package/vamrules-cpp.pc DESTINATION ${VAMRULES_LIBDIR}/pkgconfig)

# The C interface and its pkg-config file, whose prefix is found from its own place.
configure_file(${CMAKE_CURRENT_LIST_DIR}/vamrules.pc.in ${PROJECT_BINARY_DIR}/package/vamrules.pc @ONLY)
install(TARGETS vamrules_shared LIBRARY DESTINATION ${VAMRULES_LIBDIR})
install(FILES ${PROJECT_BINARY_DIR}/package/vamrules.pc DESTINATION ${VAMRULES_LIBDIR}/pkgconfig)

# The Python module, and where it finds libvamrules.so from its own folder.
file(RELATIVE_PATH VAMRULES_PYTHON_TO_LIBDIR /prefix/${VAMRULES_PYTHON_DIR}/vamrules /prefix/${VAMRULES_LIBDIR})
string(REGEX REPLACE "/$" "" VAMRULES_PYTHON_TO_LIBDIR "${VAMRULES_PYTHON_TO_LIBDIR}")
configure_file(${PROJECT_SOURCE_DIR}/python/_location.py.in ${PROJECT_BINARY_DIR}/package/python/_location.py @ONLY)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/vamrules DESTINATION ${VAMRULES_PYTHON_DIR}
  PATTERN __pycache__ EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/package/python/_location.py DESTINATION ${VAMRULES_PYTHON_DIR}/vamrules)
