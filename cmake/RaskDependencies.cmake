# Every dependency comes from a Debian package; scripts/setup.sh installs them
# (`scripts/setup.sh demo` only what the rask command needs).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(MHD REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(ARGON2 REQUIRED IMPORTED_TARGET libargon2)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
find_package(PostgreSQL REQUIRED)
find_package(CLI11 2 REQUIRED)

# rask_optional_part(<switch> <package>): turns <switch> (ON, OFF or AUTO) into
# ON or OFF for the rest of the configuration. ON requires the package; AUTO
# builds the part when the package is installed, so a machine set up for the
# demo alone configures without the test tools.
macro(rask_optional_part switch package)
  string(TOUPPER "${${switch}}" _rask_want)
  if(_rask_want STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${switch} ON)
    else()
      set(${switch} OFF)
      message(STATUS "${package} not found: ${switch} is OFF (scripts/setup.sh test installs it)")
    endif()
  elseif(${switch})
    find_package(${package} REQUIRED)
    set(${switch} ON)
  else()
    set(${switch} OFF)
  endif()
endmacro()

# The fuzz targets are declared among the tests, so they need the tests' packages too.
if(RASK_FUZZ AND RASK_BUILD_TESTS STREQUAL "AUTO")
  set(RASK_BUILD_TESTS ON)
endif()
rask_optional_part(RASK_BUILD_TESTS GTest)
rask_optional_part(RASK_BUILD_BENCH benchmark)
if(RASK_FUZZ AND NOT RASK_BUILD_TESTS)
  message(FATAL_ERROR "RASK_FUZZ needs RASK_BUILD_TESTS: the fuzz targets are declared under tests/")
endif()
