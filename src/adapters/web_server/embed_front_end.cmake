# Turns the front end's build output into a C++ source that holds each file as
# one Brotli stream, plus the SHA-256 hash source of the script for the page's
# policy. Run with: cmake -DDIST=<dir> -DWORK=<dir> -DOUTPUT=<file.cpp>
#   -DBROTLI=<brotli> -DOPENSSL=<openssl> -P embed_front_end.cmake

file(GLOB_RECURSE all_files RELATIVE ${DIST} ${DIST}/*)
file(GLOB scripts RELATIVE ${DIST} ${DIST}/assets/index-*.js)
file(GLOB styles RELATIVE ${DIST} ${DIST}/assets/index-*.css)
list(LENGTH all_files file_count)
list(LENGTH scripts script_count)
list(LENGTH styles style_count)
if(NOT file_count EQUAL 3 OR NOT script_count EQUAL 1 OR NOT style_count EQUAL 1 OR NOT EXISTS ${DIST}/index.html)
  message(FATAL_ERROR "The front end must build into index.html, one script and one stylesheet; got: ${all_files}")
endif()

file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Failed (${result}): ${ARGN}")
  endif()
endfunction()

# Writes `static const std::uint8_t <name>[]` with the Brotli stream of <file>.
function(compressed_array name file out_var)
  run(${BROTLI} --best --force --output=${WORK}/${name}.br ${DIST}/${file})
  file(READ ${WORK}/${name}.br hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${out_var} "alignas(16) const std::uint8_t ${name}[] = {\n    ${bytes}\n};\n" PARENT_SCOPE)
endfunction()

compressed_array(script_bytes ${scripts} script_array)
compressed_array(page_bytes index.html page_array)
compressed_array(style_bytes ${styles} style_array)

run(${OPENSSL} dgst -sha256 -binary -out ${WORK}/script.sha256 ${DIST}/${scripts})
execute_process(COMMAND ${OPENSSL} base64 -A -in ${WORK}/script.sha256
  OUTPUT_VARIABLE script_hash OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
string(LENGTH "${script_hash}" hash_length)
if(NOT result EQUAL 0 OR NOT hash_length EQUAL 44)
  message(FATAL_ERROR "Could not compute the script's SHA-256 (${script_hash})")
endif()

file(WRITE ${OUTPUT}.tmp "// Generated at build time from the front end's build output. Do not edit.
#include <cstdint>

#include \"adapters/web_server/front_end_assets.hpp\"

namespace brindmoor::adapters {
namespace {

${script_array}
${page_array}
${style_array}
const HashSource page_hashes[] = {{HashKind::script, \"'sha256-${script_hash}'\"}};

const AssetEntry entries[] = {
    {\"/${scripts}\", script_bytes, {}},
    {\"/index.html\", page_bytes, page_hashes},
    {\"/${styles}\", style_bytes, {}},
};

}  // namespace

AssetTable front_end_assets() { return AssetTable(entries); }

}  // namespace brindmoor::adapters
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
