# Run by ctest: installs the build into WORK_DIR/prefix (its libraries under LIBDIR) and uses it as
# a host would. Every step that fails stops the test with the step's output.
cmake_minimum_required(VERSION 3.22)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{VAMRULES_HOME} ${WORK_DIR}/home)  # window positions and layouts stay in the test's folder

run_step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(installed bin/vamrules ${LIBDIR}/libvamrules.a include/vamrules/vamrules.hpp include/vamrules/internal/frame/shared_state.hpp
                  ${LIBDIR}/cmake/vamrules/vamrulesConfig.cmake ${LIBDIR}/pkgconfig/vamrules-cpp.pc share/vamrules/db/README.md
                  include/vamrules/vamrules.h ${LIBDIR}/libvamrules.so ${LIBDIR}/libvamrules.so.${VERSION_MAJOR}
                  ${LIBDIR}/pkgconfig/vamrules.pc ${PYTHON_DIR}/vamrules/__init__.py ${PYTHON_DIR}/vamrules/_location.py)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "cmake --install did not put ${installed} in place")
  endif()
endforeach()
foreach(module vamrules-postgres.so vamrules-odbc.so)
  if(NOT EXISTS ${prefix}/${LIBDIR}/vamrules/${module})
    message(FATAL_ERROR "cmake --install did not put the server engine module ${LIBDIR}/vamrules/${module} in place")
  endif()
endforeach()
if(WITH_QT AND NOT EXISTS ${prefix}/${LIBDIR}/vamrules/vamrules-qt.so)
  message(FATAL_ERROR "cmake --install did not put the Qt presenter module ${LIBDIR}/vamrules/vamrules-qt.so in place")
endif()

# The installed command opens the installed server engine modules (none lies beside it): no server
# answers on port 1 and no driver has that name, so each says so in its engine's words; with the test
# server, a query runs through the PostgreSQL module.
foreach(engine "postgresql://127.0.0.1:1/none|Cannot open the PostgreSQL database"
               "odbc:Driver=vamrules-no-such-driver|Cannot open the ODBC connection")
  string(REPLACE "|" ";" engine "${engine}")
  list(GET engine 0 url)
  list(GET engine 1 expected)
  execute_process(COMMAND ${prefix}/bin/vamrules sql --db ${url} "SELECT 1" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "the installed vamrules did not reach the engine of ${url} through its module (${status}):\n${err}")
  endif()
endforeach()
if(DEFINED ENV{VAMRULES_TEST_POSTGRES_URL})
  run_step("vamrules sql on PostgreSQL" ${prefix}/bin/vamrules sql --db $ENV{VAMRULES_TEST_POSTGRES_URL} "SELECT 1")
  if(NOT step_output MATCHES "\\[\\[1\\]\\]")
    message(FATAL_ERROR "vamrules sql on PostgreSQL answered:\n${step_output}")
  endif()
endif()

# The database a site would have, made by the installed command-line host.
run_step("vamrules db init" ${prefix}/bin/vamrules db init --db sqlite:${WORK_DIR}/site.db --sample)
foreach(copy pc c python serve)
  file(COPY ${WORK_DIR}/site.db DESTINATION ${WORK_DIR}/${copy})
endforeach()

run_step("configure the example host" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${WORK_DIR}/example -G Ninja
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run_step("build the example host" ${CMAKE_COMMAND} --build ${WORK_DIR}/example)
run_step("run the example host" ${WORK_DIR}/example/example_host sqlite:${WORK_DIR}/site.db)
if(NOT step_output MATCHES "receipt SH00000002 posted: 1")
  message(FATAL_ERROR "the example host did not post the receipt:\n${step_output}")
endif()

# The same program through pkg-config, on a second copy of the database.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run_step("pkg-config vamrules-cpp" pkg-config --cflags --libs vamrules-cpp)
separate_arguments(pc_flags UNIX_COMMAND "${step_output}")
run_step("compile with pkg-config" c++ ${SOURCE_DIR}/examples/host.cpp -o ${WORK_DIR}/pc/example_host ${pc_flags})
run_step("run the pkg-config build" ${WORK_DIR}/pc/example_host sqlite:${WORK_DIR}/pc/site.db)

# Hosts in other languages, each on its own copy: each creates an object and keeps a property
# across two calls, gets a window's rows back, sees an error as an error and rolls back a posting.
# The C example, built with `pkg-config vamrules` against libvamrules.so:
run_step("pkg-config vamrules" pkg-config --cflags --libs vamrules)
separate_arguments(c_flags UNIX_COMMAND "${step_output}")
run_step("compile the C example" cc ${SOURCE_DIR}/examples/host.c -o ${WORK_DIR}/c/example_host_c ${c_flags})
set(ENV{LD_LIBRARY_PATH} ${prefix}/${LIBDIR})  # the prefix is no system library folder
run_step("run the C example" ${WORK_DIR}/c/example_host_c sqlite:${WORK_DIR}/c/site.db)
unset(ENV{LD_LIBRARY_PATH})
if(NOT step_output MATCHES "every answer as expected")
  message(FATAL_ERROR "the C example did not get its answers:\n${step_output}")
endif()

# The Python example, with the installed module finding libvamrules.so by itself.
unset(ENV{VAMRULES_LIBRARY})
set(ENV{PYTHONPATH} ${prefix}/${PYTHON_DIR})
run_step("run the Python example" ${CMAKE_COMMAND} -E env ${PYTHON_SANITIZER_ENV} ${PYTHON} ${SOURCE_DIR}/examples/host.py
         sqlite:${WORK_DIR}/python/site.db)
if(NOT step_output MATCHES "every answer as expected")
  message(FATAL_ERROR "the Python example did not get its answers:\n${step_output}")
endif()
unset(ENV{PYTHONPATH})

# A serve session: one answer per line, a malformed line answered with its error.
execute_process(COMMAND ${prefix}/bin/vamrules serve --db sqlite:${WORK_DIR}/serve/site.db
  INPUT_FILE ${SOURCE_DIR}/examples/serve_session.jsonl RESULT_VARIABLE status OUTPUT_VARIABLE answers ERROR_VARIABLE err)
string(REGEX MATCHALL "\n" answer_ends "${answers}")
list(LENGTH answer_ends answer_count)
if(NOT status EQUAL 0 OR NOT answer_count EQUAL 10)
  message(FATAL_ERROR "vamrules serve (${status}) gave ${answer_count} answers for 10 lines:\n${answers}\n${err}")
endif()
# Every answer names its step: the property kept, the window, two errors, the posting rolled back.
foreach(expected "step\":2,[^\n]*\"result\":2" "step\":3,[^\n]*\"name\":\"frmCompare\"" "step\":4,[^\n]*\"error\":{\"number\""
                 "step\":5,[^\n]*\"error\":{\"number\"" "step\":7,[^\n]*\"result\":true"
                 "step\":8,[^\n]*\"rows\":\\[\\[1\\]\\]" "step\":10,[^\n]*\"rows\":\\[\\[0\\]\\]")
  if(NOT answers MATCHES "${expected}")
    message(FATAL_ERROR "vamrules serve did not answer ${expected}:\n${answers}")
  endif()
endforeach()

# The demo from the installed command, without a display, and with one when Xvfb is at hand.
set(ENV{DISPLAY} "")
run_step("vamrules demo (no display)" ${prefix}/bin/vamrules demo --db sqlite:${WORK_DIR}/demo.db)
if(NOT step_output MATCHES "frmCompare")
  message(FATAL_ERROR "the demo showed no difference window:\n${step_output}")
endif()
# The installed command opens the installed Qt module (none lies beside it) on the offscreen platform.
if(WITH_QT)
  run_step("vamrules demo --ui qt (offscreen)" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
           ${prefix}/bin/vamrules demo --ui qt --db sqlite:${WORK_DIR}/demo-offscreen.db --window-seconds 1)
  if(NOT step_output MATCHES "windows on screen")
    message(FATAL_ERROR "the installed demo did not open the Qt presenter module:\n${step_output}")
  endif()
endif()
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND WITH_QT)
  unset(ENV{QT_QPA_PLATFORM})
  run_step("vamrules demo (Xvfb)" ${XVFB_RUN} -a ${prefix}/bin/vamrules demo --db sqlite:${WORK_DIR}/demo-x.db --window-seconds 1)
  if(NOT step_output MATCHES "windows on screen")
    message(FATAL_ERROR "under Xvfb the demo did not open its windows on screen:\n${step_output}")
  endif()
endif()
