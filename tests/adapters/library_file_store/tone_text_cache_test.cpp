/*
 * Compares the text the cache-backed overload of write_library_file produces with the plain
 * overload's text, after each of a chain of edits to one document that shares one cache. Because
 * the edits build on each other, an entry left stale by one step can still show in a later
 * comparison. A second test watches tones through weak pointers to see which ones stay alive once
 * the cache has been used for another write.
 */
#include "library/tone_text_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/library_file_store/library_file_format.hpp"

namespace brindmoor::adapters {
namespace {

using library::LibraryDocument;
using library::LibrarySort;
using library::ToneTextCache;
using library::UserTone;

UserTone tone(std::string id, float value) {
    UserTone tone;
    tone.id = std::move(id);
    tone.name = "Tone " + tone.id;
    tone.created_at = 10;
    tone.payload.sigpath.push_back(durud::Effect{true, "Plexi", {{0, value}, {1, 0.25f}}});
    return tone;
}

std::string plain_text(const LibraryDocument& document) {
    std::string out;
    write_library_file(document, out);
    return out;
}

std::string cached_text(const LibraryDocument& document, ToneTextCache& cache) {
    std::string out;
    write_library_file(document, out, {}, cache);
    return out;
}

struct Change {
    const char* what;
    std::function<void(LibraryDocument&)> apply;
};

TEST(ToneTextCache, EveryTextIsThePlainWritersTextAcrossChanges) {
    // The order matters, since each step starts from what the last one left: once "a" is gone,
    // shared()[0] is the renamed "b", which is then listed twice. The sign step turns 0.0f into
    // -0.0f, which compare equal, so a cache that compared values with == would miss it.
    const std::vector<Change> changes{
        {"nothing changed", [](LibraryDocument&) {}},
        {"one tone edited", [](LibraryDocument& d) { d.tones.edit(1).name = "Renamed"; }},
        {"a zero's sign changed",
         [](LibraryDocument& d) { d.tones.edit(0).payload.sigpath[0].params[0].value = -0.0f; }},
        {"the first tone removed",
         [](LibraryDocument& d) { d.tones.erase_if([](const UserTone& t) { return t.id == "a"; }); }},
        {"a tone added", [](LibraryDocument& d) { d.tones.push_back(tone("d", 0.75f)); }},
        {"one tone listed twice", [](LibraryDocument& d) { d.tones.push_back(d.tones.shared()[0]); }},
        {"only the sort changed", [](LibraryDocument& d) { d.sort = LibrarySort::name; }},
        {"every tone removed", [](LibraryDocument& d) { d.tones = {}; }},
        {"tones again",
         [](LibraryDocument& d) {
             // Same ids and values as at the start, but in newly built tones.
             d.tones = {tone("a", 0.0f), tone("b", 0.5f)};
         }},
    };
    LibraryDocument document;
    document.tones = {tone("a", 0.0f), tone("b", 0.5f), tone("c", 1.0f)};
    ToneTextCache cache;
    ASSERT_EQ(cached_text(document, cache), plain_text(document)) << "an empty cache";
    for (const Change& change : changes) {
        change.apply(document);
        EXPECT_EQ(cached_text(document, cache), plain_text(document)) << change.what;
    }
}

TEST(ToneTextCache, LetsGoOfTonesNoLongerListed) {
    LibraryDocument document;
    document.tones = {tone("a", 0.0f), tone("b", 0.5f)};
    // Weak pointers do not keep the tones alive, so expiry depends on the document and the cache
    // alone.
    const std::weak_ptr<const UserTone> first = document.tones.shared()[0];
    const std::weak_ptr<const UserTone> second = document.tones.shared()[1];
    ToneTextCache cache;
    cached_text(document, cache);

    document.tones.edit(0).name = "Changed";
    // This write is what must release the first tone's old text and version; the second tone is
    // unchanged and still listed.
    cached_text(document, cache);
    EXPECT_TRUE(first.expired()) << "the edited tone's old version";
    EXPECT_FALSE(second.expired());
}

}  // namespace
}  // namespace brindmoor::adapters
