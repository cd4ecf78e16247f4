# orvanti_add_asset_table(<target> DIST <dir> FUNCTION <name> NAMESPACE <ns>)
# A static library holding the asset table generated from <dir>: <ns>::<name>() returns it.
include_guard(GLOBAL)

set(ORVANTI_BROTLI_QUALITY 11 CACHE STRING "Brotli quality of the embedded client's streams (0..11)")

function(orvanti_add_asset_table target)
  cmake_parse_arguments(ARG "" "DIST;FUNCTION;NAMESPACE" "" ${ARGN})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS LIST_DIRECTORIES false "${ARG_DIST}/*")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(out_cpp "${out_dir}/${ARG_FUNCTION}.cpp")
  set(out_blob "${out_dir}/${ARG_FUNCTION}.bin")
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_blob}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND orvanti_asset_gen --dist "${ARG_DIST}" --out-cpp "${out_cpp}" --out-blob "${out_blob}"
            --namespace ${ARG_NAMESPACE} --function ${ARG_FUNCTION} --quality ${ORVANTI_BROTLI_QUALITY}
    DEPENDS orvanti_asset_gen ${inputs}
    COMMENT "Embedding ${ARG_DIST} as ${ARG_NAMESPACE}::${ARG_FUNCTION}"
    VERBATIM)
  add_library(${target} STATIC "${out_cpp}")
  target_link_libraries(${target} PUBLIC orvanti_context_headers)
  set_target_properties(${target} PROPERTIES ORVANTI_DIST "${ARG_DIST}")
endfunction()
