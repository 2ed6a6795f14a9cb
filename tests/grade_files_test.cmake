# parlek-cli grade on the files of tests/files: labs and exercises from GBK machines and
# in UTF-16 are scored; a file that is no lab is an error for that file, never a 0.
#   cmake -DCLI=... -DFILES=tests/files -P grade_files_test.cmake
function(grade expected_rc expected_out expected_err)
    execute_process(COMMAND "${CLI}" grade ${ARGN} WORKING_DIRECTORY "${FILES}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL expected_rc OR NOT out STREQUAL expected_out OR NOT err MATCHES "${expected_err}")
        message(FATAL_ERROR "grade ${ARGN}: exit ${rc}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
endfunction()

grade(1 "gbk_lab.txt 5\nutf16le_lab.txt 5\n"
      "^parlek-cli: binary.lab: [^\n]*binary.lab\nparlek-cli: empty.lab: [^\n]*empty.lab\n$"
      --exercise gbk_exercise.txt gbk_lab.txt binary.lab utf16le_lab.txt empty.lab)
grade(0 "gbk_lab.txt 3\nutf16le_lab.txt 3\n" "^$"
      --exercise utf16_exercise.txt gbk_lab.txt utf16le_lab.txt)
grade(2 "" "exercise binary.lab is not UTF-8, GBK or UTF-16 text" --exercise binary.lab gbk_lab.txt)
