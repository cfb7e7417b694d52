# The libraries of a WebAssembly build (emcmake cmake), staged by
# scripts/web-deps.sh under SOLMET_WEB_DEPS: the same targets the desktop build
# finds on the system, made from that prefix.
set(SOLMET_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Prefix of the libraries scripts/web-deps.sh built for WebAssembly")
if(NOT EXISTS "${SOLMET_WEB_DEPS}/lib/libhwy.a")
  message(FATAL_ERROR "No WebAssembly libraries in ${SOLMET_WEB_DEPS}: run scripts/web-deps.sh first")
endif()

# The page runs one calculation at a time on one thread (a range in a Web
# Worker of its own): no OpenMP runtime. Its `simd` loops keep their meaning,
# so the sums they form add up in the order the desktop's do.
add_library(OpenMP::OpenMP_CXX INTERFACE IMPORTED)
set_target_properties(OpenMP::OpenMP_CXX PROPERTIES INTERFACE_COMPILE_OPTIONS -fopenmp-simd)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SOLMET_WEB_DEPS}/include")
add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SOLMET_WEB_DEPS}/include")

add_library(PkgConfig::CMINPACK STATIC IMPORTED)
set_target_properties(PkgConfig::CMINPACK PROPERTIES
  IMPORTED_LOCATION "${SOLMET_WEB_DEPS}/lib/libcminpack_s.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SOLMET_WEB_DEPS}/include/cminpack-1"
  INTERFACE_COMPILE_DEFINITIONS CMINPACK_NO_DLL)

add_library(hwy::hwy STATIC IMPORTED)
set_target_properties(hwy::hwy PROPERTIES
  IMPORTED_LOCATION "${SOLMET_WEB_DEPS}/lib/libhwy.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SOLMET_WEB_DEPS}/include")

# Exceptions are caught (the model's typed errors become the answer's "error").
# Highway 1.0's WebAssembly target has no vectors of doubles, so the kernels
# are compiled once, for its portable 128-bit target (two doubles a vector, as
# on SSE4 and NEON), which the compiler maps onto WebAssembly's SIMD.
add_compile_options(-fexceptions -msimd128)
add_compile_definitions(HWY_COMPILE_ONLY_EMU128)
add_link_options(-fexceptions)
