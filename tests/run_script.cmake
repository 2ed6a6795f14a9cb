# Runs one golden script through parlek-cli --echo and compares its output.
#   cmake -DCLI=... [-DRUNNER=node] -DSCRIPT=x.txt -DEXPECTED=x.out [-DFILES=dir -DWORK=dir] -P run_script.cmake
# A script may begin with "# exit: N" to expect exit status N; its standard error is
# then compared with x.err when that file exists.
# With PARLEK_BLESS=1 in the environment, x.out (and an existing x.err) are rewritten
# with what the run printed; the exit status must still be the expected one.
file(READ "${SCRIPT}" script_text)
set(expected_rc 0)
if(script_text MATCHES "^# exit: ([0-9]+)")
    set(expected_rc "${CMAKE_MATCH_1}")
endif()
set(bless "$ENV{PARLEK_BLESS}")
# Transcripts are blessed from the native program only.
if(RUNNER)
    set(bless "")
endif()
# A script with the line "# with tests/files" runs in a fresh program directory WORK
# holding a copy of FILES, named "." so that messages naming its files read the same
# on every machine.
if(script_text MATCHES "(^|\n)# with tests/files\n")
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}")
    file(COPY "${FILES}/" DESTINATION "${WORK}")
    execute_process(COMMAND ${RUNNER} "${CLI}" --dir . run --echo "${SCRIPT}" WORKING_DIRECTORY "${WORK}"
                    OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
else()
    execute_process(COMMAND ${RUNNER} "${CLI}" run --echo "${SCRIPT}"
                    OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "exit status ${rc}, expected ${expected_rc}\nstderr:\n${errors}\nstdout:\n${actual}")
endif()
string(REGEX REPLACE "\\.out$" ".err" err_file "${EXPECTED}")
if(bless)
    # Only a file that changes is written; a new script gets its first transcript.
    set(expected "")
    if(EXISTS "${EXPECTED}")
        file(READ "${EXPECTED}" expected)
    endif()
    if(NOT EXISTS "${EXPECTED}" OR NOT actual STREQUAL expected)
        file(WRITE "${EXPECTED}" "${actual}")
        message(STATUS "blessed ${EXPECTED}")
    endif()
    if(EXISTS "${err_file}")
        file(READ "${err_file}" expected_err)
        if(NOT errors STREQUAL expected_err)
            file(WRITE "${err_file}" "${errors}")
            message(STATUS "blessed ${err_file}")
        endif()
    endif()
    return()
endif()
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
    get_filename_component(name "${SCRIPT}" NAME_WE)
    set(actual_file "${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
    file(WRITE "${actual_file}" "${actual}")
    execute_process(COMMAND diff -u "${EXPECTED}" "${actual_file}" OUTPUT_VARIABLE diff)
    message(FATAL_ERROR "output differs from ${EXPECTED}:\n${diff}\n"
                        "(PARLEK_BLESS=1 ctest -R '^script.${name}$' rewrites it)")
endif()
if(EXISTS "${err_file}")
    file(READ "${err_file}" expected_err)
    if(NOT errors STREQUAL expected_err)
        message(FATAL_ERROR "stderr differs from ${err_file}:\n${errors}")
    endif()
endif()
