# parlek-cli exercise on every reference experiment: the exercise proposed from its
# solution lab scores the solution full marks and its start lab less; with --out the
# file is written and parlek-cli grade reads it back to the same scores.
#   cmake -DCLI=... -DREFERENCE=reference -DWORK=dir -P exercise_reference_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB solutions "${REFERENCE}/*/solution.lab")
list(LENGTH solutions count)
if(count EQUAL 0)
    message(FATAL_ERROR "no reference experiments under ${REFERENCE}")
endif()
foreach(solution ${solutions})
    get_filename_component(dir "${solution}" DIRECTORY)
    get_filename_component(name "${dir}" NAME)
    set(out "${WORK}/${name}.txt")
    execute_process(COMMAND "${CLI}" exercise --from "${solution}" --start "${dir}/start.lab"
                            --out "${out}"
                    OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT actual MATCHES "^solution: ([0-9]+)/([0-9]+)\nstart: ([0-9]+)/([0-9]+)\n(real network differs: [^\n]*\n)*$")
        message(FATAL_ERROR "exercise --from ${name} (${rc}):\n${actual}\n${errors}")
    endif()
    set(full "${CMAKE_MATCH_2}")
    set(start "${CMAKE_MATCH_3}")
    if(NOT CMAKE_MATCH_1 EQUAL full OR NOT CMAKE_MATCH_4 EQUAL full OR NOT start LESS full
       OR full EQUAL 0)
        message(FATAL_ERROR "exercise --from ${name}: ${actual}")
    endif()
    execute_process(COMMAND "${CLI}" grade --exercise "${out}" "${solution}" "${dir}/start.lab"
                    OUTPUT_VARIABLE graded ERROR_VARIABLE errors RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT graded STREQUAL "${solution} ${full}\n${dir}/start.lab ${start}\n")
        message(FATAL_ERROR "grade with the written exercise of ${name} (${rc}):\n${graded}\n${errors}")
    endif()
    message(STATUS "${name}: solution ${full}/${full}, start ${start}/${full}")
endforeach()

# A file that is no lab, and a start lab that scores as much as the solution.
execute_process(COMMAND "${CLI}" exercise --from "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "parlek-cli: ")
    message(FATAL_ERROR "exercise on a directory (${rc}):\n${out}\n${err}")
endif()
list(GET solutions 0 solution)
execute_process(COMMAND "${CLI}" exercise --from "${solution}" --start "${solution}"
                --out "${WORK}/same.txt" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "start lab scores" OR EXISTS "${WORK}/same.txt")
    message(FATAL_ERROR "exercise with the solution as start (${rc}):\n${out}\n${err}")
endif()
