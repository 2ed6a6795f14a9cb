# Golden transcripts: every scripts/NAME.txt runs through parlek-cli --echo and must print
# exactly scripts/NAME.out (PARLEK_BLESS=1 rewrites them). The WebAssembly build runs the
# same scripts through its parlek-cli under Node, as wasm.script.NAME, against the same files.
if(EMSCRIPTEN)
    find_program(NODE_PROGRAM node REQUIRED)
    set(golden_runner ${NODE_PROGRAM})
    set(golden_prefix wasm.)
else()
    set(golden_runner "")
    set(golden_prefix "")
endif()
file(GLOB golden_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.txt)
foreach(script ${golden_scripts})
    get_filename_component(name ${script} NAME_WE)
    string(REGEX REPLACE "\\.txt$" ".out" expected ${script})
    add_test(NAME ${golden_prefix}script.${name}
             COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:parlek-cli> "-DRUNNER=${golden_runner}"
                     -DSCRIPT=${script}
                     -DEXPECTED=${expected} -DFILES=${CMAKE_CURRENT_SOURCE_DIR}/files
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/script-work/${name}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
endforeach()

