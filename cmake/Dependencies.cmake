# Every library the engine uses comes from Debian's packages
# (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenAL REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc)
include(GoogleTest)

# Debian's AngelScript is built inside namespace AngelScript and ships no
# CMake or pkg-config file; the add-on library must come first when linking.
find_path(ANGELSCRIPT_INCLUDE_DIR angelscript.h REQUIRED)
find_library(ANGELSCRIPT_LIBRARY angelscript REQUIRED)
find_library(ANGELSCRIPT_ADDON_LIBRARY angelscript-addon REQUIRED)
add_library(AngelScript::AngelScript INTERFACE IMPORTED)
target_include_directories(AngelScript::AngelScript INTERFACE ${ANGELSCRIPT_INCLUDE_DIR})
target_compile_definitions(AngelScript::AngelScript INTERFACE AS_USE_NAMESPACE)
target_link_libraries(AngelScript::AngelScript INTERFACE
  ${ANGELSCRIPT_ADDON_LIBRARY} ${ANGELSCRIPT_LIBRARY} Threads::Threads)
# AngelScript keeps value types such as the add-on's std::string on its script
# stack, which is aligned to 4 bytes only, and the add-on runs std::string code
# of our objects on them: UBSan's alignment check would stop every script test.
if(VOREL_SANITIZE MATCHES "undefined")
  add_compile_options(-fno-sanitize=alignment)
endif()
