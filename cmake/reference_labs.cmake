# Writes the start and solution lab of every reference experiment by running its
# build.txt through parlek-cli; with -DCHECK=ON it only checks that the stored labs are
# what the scripts make now.
#   cmake -DCLI=path/parlek-cli -DREFERENCE=path/reference -DWORK=scratch-dir
#         [-DCHECK=ON] -P reference_labs.cmake
# The workstation stamp of the saving computer is taken out, so a reference lab loads
# everywhere as a lab of this computer.
foreach(var CLI REFERENCE WORK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(GLOB scripts "${REFERENCE}/*/build.txt")
list(SORT scripts)
if(NOT scripts)
    message(FATAL_ERROR "no reference/*/build.txt under ${REFERENCE}")
endif()
set(stale "")
foreach(script ${scripts})
    get_filename_component(dir "${script}" DIRECTORY)
    get_filename_component(name "${dir}" NAME)
    set(run "${WORK}/${name}")
    file(REMOVE_RECURSE "${run}")
    file(MAKE_DIRECTORY "${run}")
    execute_process(COMMAND "${CLI}" --dir "${run}" run "${script}"
                    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}/build.txt failed (${rc}):\n${errors}")
    endif()
    foreach(lab start.lab solution.lab)
        if(NOT EXISTS "${run}/${lab}")
            message(FATAL_ERROR "${name}/build.txt did not save ${lab}")
        endif()
        file(READ "${run}/${lab}" text)
        string(REGEX REPLACE "\\[computer\\]\nid=[^\n]*\n\n?" "" text "${text}")
        if(CHECK)
            set(stored "")
            if(EXISTS "${dir}/${lab}")
                file(READ "${dir}/${lab}" stored)
            endif()
            if(NOT stored STREQUAL text)
                list(APPEND stale "${name}/${lab}")
                file(WRITE "${run}/${lab}.new" "${text}")
            endif()
        else()
            file(WRITE "${dir}/${lab}" "${text}")
        endif()
    endforeach()
endforeach()
if(stale)
    message(FATAL_ERROR "reference labs differ from what their build.txt makes now: ${stale}\n"
                        "rebuild them with: cmake --build <build-dir> --target reference-labs")
endif()
