/*
 * Compresses the fixture's texts with Brotli and lists them under their asset paths, with a script
 * hash for the page alone.
 */
#include "adapters/web_server/asset_fixture.hpp"

#include <brotli/encode.h>

namespace brindmoor::adapters::testing {

std::vector<std::uint8_t> brotli_encode(std::string_view bytes, int quality) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, out.data());
    // `size` went in as the buffer's capacity and came back as the compressed length.
    out.resize(size);
    return out;
}

// Members are initialised in the order the class declares them, so the compressed bytes and the
// hashes exist before entries_ is built from them.
AssetFixture::AssetFixture()
    : script_(brotli_encode(kScript)),
      page_(brotli_encode(kPage)),
      style_(brotli_encode(kStyle)),
      page_hashes_{{HashKind::script, kScriptHash}},
      entries_{{"/assets/index-abcd1234.js", script_, {}},
               {"/index.html", page_, page_hashes_},
               {"/assets/index-efgh5678.css", style_, {}}} {}

}  // namespace brindmoor::adapters::testing
