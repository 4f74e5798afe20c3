# qmx-board: the world board server. Debian's cpp-httplib is a compiled library: its
# definitions (from pkg-config) must match the ones it was built with.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

file(GLOB QMX_BOARD_SOURCES CONFIGURE_DEPENDS src/board/*.cpp)
list(FILTER QMX_BOARD_SOURCES EXCLUDE REGEX ".*/BoardMain\\.cpp$")
file(GLOB QMX_BOARD_RUN_SOURCES CONFIGURE_DEPENDS src/run/*.cpp)
add_library(qmx_board_core STATIC ${QMX_BOARD_SOURCES} ${QMX_BOARD_RUN_SOURCES})
target_include_directories(qmx_board_core PUBLIC src)
target_link_libraries(qmx_board_core PUBLIC qmx_warnings PkgConfig::HTTPLIB OpenSSL::Crypto
                      SQLite::SQLite3 nlohmann_json::nlohmann_json Threads::Threads)

add_executable(qmx-board src/board/BoardMain.cpp)
target_link_libraries(qmx-board PRIVATE qmx_board_core)
set_target_properties(qmx-board PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
