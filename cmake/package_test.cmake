# Builds the Debian package of a configured and built tree and checks it: its fields,
# its contents, and the programs as extracted into a scratch root with dpkg -x.
#   cmake -DBUILD=build-dir -DWORK=scratch-dir -DVERSION=x.y -DEXPERIMENTS=a,b -P package_test.cmake
# Without dpkg-deb the test says "package test skipped" (ctest reports it as skipped).
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG dpkg)
if(NOT DPKG_DEB OR NOT DPKG)
    message("package test skipped: dpkg-deb is not installed")
    return()
endif()

string(REPLACE "," ";" EXPERIMENTS "${EXPERIMENTS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND cpack -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}"
                WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs "${WORK}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${WORK}, found: ${debs}")
endif()

function(expect_contains text part what)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what} lacks '${part}':\n${text}")
    endif()
endfunction()

execute_process(COMMAND ${DPKG_DEB} -f ${debs} Package Version Depends
                OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
expect_contains("${fields}" "Package: parlek" "control")
expect_contains("${fields}" "Version: ${VERSION}" "control")
foreach(dep libqt6widgets6 libqt6network6 libqt6printsupport6 qt6-qpa-plugins
            fonts-wqy-microhei libsmbclient libc6)
    expect_contains("${fields}" "${dep}" "Depends")
endforeach()

execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
foreach(path ./usr/bin/parlek ./usr/bin/parlek-cli ./usr/share/applications/parlek.desktop
             ./usr/share/icons/hicolor/scalable/apps/parlek.svg)
    expect_contains("${contents}" "${path}\n" "package contents")
endforeach()
foreach(x ${EXPERIMENTS})
    foreach(f start.lab solution.lab exercise.txt instructions.txt build.txt)
        expect_contains("${contents}" "./usr/share/parlek/reference/${x}/${f}\n" "package contents")
    endforeach()
endforeach()

set(root "${WORK}/root")
execute_process(COMMAND ${DPKG} -x ${debs} "${root}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg -x failed (${rc})")
endif()
# --version needs no display.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QT_QPA_PLATFORM "${root}/usr/bin/parlek" --version
                OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version STREQUAL "parlek ${VERSION}\n")
    message(FATAL_ERROR "parlek --version: status ${rc}, printed '${version}'")
endif()
# The installed tool scores an installed reference experiment.
list(GET EXPERIMENTS 0 first)
set(ref "${root}/usr/share/parlek/reference/${first}")
execute_process(COMMAND "${root}/usr/bin/parlek-cli" grade --exercise "${ref}/exercise.txt"
                        "${ref}/solution.lab"
                OUTPUT_VARIABLE graded RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT graded MATCHES " 100\n$")
    message(FATAL_ERROR "parlek-cli grade of ${first}: status ${rc}, printed '${graded}'")
endif()
file(READ "${root}/usr/share/applications/parlek.desktop" desktop)
expect_contains("${desktop}" "Name=Parlek 网络实验室" "desktop entry")
message("package ok: ${debs}")
