#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "json/detail/plain_run.hpp"
#include "json/detail/whitespace.hpp"

namespace brindmoor::json::detail {
namespace {

// A way of passing bytes a block at a time, and the one byte at a time it must agree with.
// The word paths run with words loaded in both byte orders, whichever this machine has.
struct BlockPath {
    const char* name;
    std::size_t (*skip)(std::string_view text, std::size_t offset);
};

constexpr BlockPath block_paths[] = {
    {"little-endian words", skip_whitespace_words<std::endian::little>},
    {"big-endian words", skip_whitespace_words<std::endian::big>},
#if defined(__SSE2__)
    {"sse2", skip_whitespace_sse2},
#endif
};

constexpr BlockPath plain_run_paths[] = {
    {"little-endian words", plain_run_end_words<std::endian::little>},
    {"big-endian words", plain_run_end_words<std::endian::big>},
#if defined(__SSE2__)
    {"sse2", plain_run_end_sse2},
#endif
};

// White space of every kind, in an order that puts each kind at every place of a block.
std::string mixed_whitespace(std::size_t length) {
    constexpr std::string_view kinds = " \n \t  \r";
    std::string run;
    for (std::size_t n = 0; n < length; ++n) run += kinds[n % kinds.size()];
    return run;
}

// Every byte that is not white space, at every place of a run and from every start, ends
// the run where one byte at a time ends it: bytes that differ from a white-space byte
// only in the high bit or in one low bit included, and another such byte right behind.
TEST(JsonWhiteSpace, EveryBlockPathStopsWhereOneByteAtATimeStops) {
    for (const auto& path : block_paths) {
        for (int stop = 0; stop < 256; ++stop) {
            const char stopper = static_cast<char>(stop);
            if (is_whitespace(stopper)) continue;
            for (std::size_t at = 0; at < 35; ++at) {
                const std::string text = mixed_whitespace(at) + stopper + "\xA0 " + mixed_whitespace(20);
                for (std::size_t start = 0; start <= std::min<std::size_t>(at, 9); ++start) {
                    ASSERT_EQ(path.skip(text, start), skip_whitespace_bytes(text, start))
                        << path.name << ": byte " << stop << " at " << at << " from " << start;
                }
            }
        }
    }
}

// A text of white space alone, of any length, is passed to its end.
TEST(JsonWhiteSpace, EveryBlockPathPassesARunToTheEndOfTheText) {
    for (const auto& path : block_paths) {
        for (std::size_t length = 0; length < 50; ++length) {
            const std::string text = mixed_whitespace(length);
            for (std::size_t start = 0; start <= length; ++start) {
                ASSERT_EQ(path.skip(text, start), length) << path.name << ": " << length << " from " << start;
            }
        }
    }
}

// Bytes from 0x20 to 0x7F other than quote and backslash, each at every place of
// a block.
std::string plain_bytes(std::size_t length) {
    constexpr std::string_view plain = "key_0123456789 ~!#$%&'()*+,-./:;<=>?@[]^`{|}\x7F";
    std::string run;
    for (std::size_t n = 0; n < length; ++n) run += plain[n % plain.size()];
    return run;
}

// Every byte that ends a plain run (a control character, a quote, a backslash, any byte
// from 0x80 on) ends it at every place of a block and from every start where one byte at
// a time ends it, and a text of plain bytes alone is passed to its end.
TEST(JsonPlainRun, EveryBlockPathStopsWhereOneByteAtATimeStops) {
    for (const auto& path : plain_run_paths) {
        for (int stop = 0; stop < 256; ++stop) {
            for (std::size_t at = 0; at < 35; ++at) {
                const std::string text = plain_bytes(at) + static_cast<char>(stop) + "\"" + plain_bytes(20);
                for (std::size_t start = 0; start <= std::min<std::size_t>(at, 9); ++start) {
                    ASSERT_EQ(path.skip(text, start), plain_run_end_bytes(text, start))
                        << path.name << ": byte " << stop << " at " << at << " from " << start;
                }
            }
        }
        for (std::size_t length = 0; length < 50; ++length) {
            ASSERT_EQ(path.skip(plain_bytes(length), 0), length) << path.name << ": " << length;
        }
    }
}

}  // namespace
}  // namespace brindmoor::json::detail
