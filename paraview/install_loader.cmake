# Run by cmake --install (install(SCRIPT) in the top CMakeLists.txt): installs
# load_zuravavere_reader.py with INSTALLED_FOLDER set to the folder it goes
# to, under the prefix of this install. ParaView's --script and Python shell
# run a script's text without its path, so the installed loader carries it.
#   zuravavere_paraview_source   the source file
#   zuravavere_paraview_staged   where the filled-in copy is written first
#   zuravavere_paraview_folder   its folder, relative to the prefix
set(folder "${CMAKE_INSTALL_PREFIX}/${zuravavere_paraview_folder}")
# As a Python string literal between double quotes.
string(REPLACE "\\" "\\\\" literal "${folder}")
string(REPLACE "\"" "\\\"" literal "${literal}")
file(READ "${zuravavere_paraview_source}" text)
string(REPLACE "\nINSTALLED_FOLDER = None\n" "\nINSTALLED_FOLDER = \"${literal}\"\n" loader
               "${text}")
if(loader STREQUAL text)
  message(FATAL_ERROR "${zuravavere_paraview_source} has no line INSTALLED_FOLDER = None")
endif()
file(WRITE "${zuravavere_paraview_staged}" "${loader}")
file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "${zuravavere_paraview_staged}")
