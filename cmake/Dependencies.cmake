# Every library comes from Debian 12 packages; scripts/setup-deps installs them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)

find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)

if(BOOSTRUN_TESTS)
    find_package(GTest REQUIRED)
endif()
if(BOOSTRUN_BENCH)
    find_package(benchmark REQUIRED)
endif()

# Audio output and gamepad rumble (SDL2 is shared with the window and input code).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
if(NOT TARGET PkgConfig::SDL2)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()

# Debian's Bullet is the single-precision build; its headers live under /usr/include/bullet.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Window, rendering and the debug UI.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast (navigation mesh build), Detour (queries) and DetourCrowd (agents), from librecast-dev, which
# ships no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
if(NOT TARGET recast::navigation)
    add_library(recast::navigation INTERFACE IMPORTED)
    target_include_directories(recast::navigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
    target_link_libraries(recast::navigation INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
endif()
