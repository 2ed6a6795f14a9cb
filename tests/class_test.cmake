# parlek-cli class on a folder of submitted labs: the solution and start labs of the
# static-routes experiment and one other lab under student names, a file that is no lab
# and the program's own files beside them. Prints DATA/class.out, and as Moodle's CSV
# DATA/class_moodle.csv; the file that is no lab is named on standard error.
#   cmake -DCLI=... -DREFERENCE=reference -DDATA=tests/grade -DFILES=tests/files -DWORK=dir
#         -P class_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(experiment "${REFERENCE}/static_routes")
file(COPY_FILE "${experiment}/solution.lab" "${WORK}/张三.txt")
file(COPY_FILE "${experiment}/start.lab" "${WORK}/李四.txt")
file(COPY_FILE "${REFERENCE}/rip/start.lab" "${WORK}/Li, Si.txt")
file(WRITE "${WORK}/sim.txt" "ping PCA->PCB;5\n")
file(WRITE "${WORK}/namea.txt" "1\n")

function(check expected_rc expected_file)
    execute_process(COMMAND "${CLI}" class --exercise "${experiment}/exercise.txt" ${ARGN} "${WORK}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    file(READ "${DATA}/${expected_file}" expected)
    if(NOT rc EQUAL expected_rc OR NOT out STREQUAL expected)
        message(FATAL_ERROR "class ${ARGN}: exit ${rc}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    set(err "${err}" PARENT_SCOPE)
endfunction()

check(0 class.out)
check(0 class_moodle.csv --csv moodle --item "Lab 2")
file(COPY_FILE "${FILES}/binary.lab" "${WORK}/broken.txt")
check(1 class.out)
if(NOT err MATCHES "broken.txt")
    message(FATAL_ERROR "class: the file that is no lab is not named:\n${err}")
endif()
