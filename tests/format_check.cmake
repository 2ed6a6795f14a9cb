# Fails when a C++ file under src/, tests/, bench/ or fuzz/ differs from what
# clang-format makes of it with the checked-in .clang-format.
# Run as: cmake -DROOT=<source dir> -DCLANG_FORMAT=<program> -P format_check.cmake
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format was not found when the build was configured")
endif()
set(files "")
foreach(dir src tests bench fuzz)
    file(GLOB_RECURSE found ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
    list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/tests/layering_fixture/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Not formatted (run clang-format -i on these):\n${complaints}")
endif()
list(LENGTH files count)
message(STATUS "${count} files formatted")
