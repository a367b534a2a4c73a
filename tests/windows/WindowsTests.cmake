# The Windows side of the tests (included from tests/CMakeLists.txt in a MinGW-w64 build):
# GoogleTest built from Debian's source with the same compiler, and the stand-in tools,
# small C programs built into the tests' own folder, where TestTool() finds them.
set(KELVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELVANE_GTEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
add_library(GTest::gtest ALIAS gtest)

enable_language(C)
foreach(tool record-args fail-loudly jpeg2ps wait-a-while)
  add_executable(tool_${tool} ${CMAKE_CURRENT_LIST_DIR}/../tools/win/${tool}.c)
  set_target_properties(tool_${tool} PROPERTIES OUTPUT_NAME ${tool}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # jpeg2ps is a program of the code page (main), like the real one; the others take UTF-16.
  if(NOT tool STREQUAL "jpeg2ps")
    target_link_options(tool_${tool} PRIVATE -municode)
  endif()
  target_compile_options(tool_${tool} PRIVATE -Wall -Wextra)
endforeach()
add_custom_target(kelvane_test_tools ALL
                  DEPENDS tool_record-args tool_fail-loudly tool_jpeg2ps tool_wait-a-while)

# The toolkit's Japanese catalog beside the test programs, where kelvane.exe has it.
file(COPY ${KELVANE_WX_CATALOG} DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/locale/ja/LC_MESSAGES)
