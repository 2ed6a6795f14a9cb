# parlek-cli grade on saved labs: the lab that SCRIPT saves as full.lab is copied 100
# times and every copy must score the same, the copies untouched; then the GBK exercise
# of DATA with --detail must print DATA/detail.out.
#   cmake -DCLI=... -DSCRIPT=selftest_full.txt -DDATA=tests/grade -DWORK=dir -P grade_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/labs")
execute_process(COMMAND "${CLI}" --dir "${WORK}" run "${SCRIPT}"
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/full.lab")
    message(FATAL_ERROR "the lab script failed (${rc}):\n${errors}")
endif()
file(SHA256 "${WORK}/full.lab" original)

set(labs "")
set(expected "")
foreach(i RANGE 1 100)
    set(lab "${WORK}/labs/lab${i}.lab")
    file(COPY_FILE "${WORK}/full.lab" "${lab}")
    list(APPEND labs "${lab}")
    string(APPEND expected "${lab} 100\n")
endforeach()
execute_process(COMMAND "${CLI}" grade ${labs}
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT actual STREQUAL expected)
    message(FATAL_ERROR "grade of 100 copies (${rc}):\n${actual}\n${errors}")
endif()
foreach(lab ${labs})
    file(SHA256 "${lab}" now)
    if(NOT now STREQUAL original)
        message(FATAL_ERROR "grade changed ${lab}")
    endif()
endforeach()

execute_process(COMMAND "${CLI}" grade --exercise "${DATA}/exercise_gbk.txt" --detail full.lab
                WORKING_DIRECTORY "${WORK}"
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
file(READ "${DATA}/detail.out" expected)
if(NOT rc EQUAL 0 OR NOT actual STREQUAL expected)
    message(FATAL_ERROR "grade --detail (${rc}):\n${actual}\n${errors}")
endif()

# A lab that cannot be read is named on standard error; the others are still scored.
execute_process(COMMAND "${CLI}" grade none.lab full.lab WORKING_DIRECTORY "${WORK}"
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT actual STREQUAL "full.lab 100\n" OR NOT errors MATCHES "none.lab")
    message(FATAL_ERROR "grade with a missing lab (${rc}):\n${actual}\n${errors}")
endif()
