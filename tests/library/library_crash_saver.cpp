// Saves the library in a loop until it is killed: each round writes the next
// generation of the test library and only then reports that generation on standard
// output. Used by the crash test, which kills it at random moments.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "adapters/library_file_store/file_library_store.hpp"
#include "crash_library.hpp"

int main(int argc, char** argv) {
    using namespace brindmoor::library::testing;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <library.json>\n", argv[0]);
        return 64;
    }
    brindmoor::adapters::FileLibraryStore store(
        argv[1], [] { return std::chrono::system_clock::now(); },
        [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    const auto loaded = generation_of(store.load_library_document());
    if (!loaded) return 3;
    for (std::size_t generation = *loaded + 1;; ++generation) {
        if (auto saved = store.save_library_document(generation_library(generation)); !saved) {
            std::fprintf(stderr, "%s\n", saved.error().c_str());
            return 2;
        }
        const std::string report = std::to_string(generation) + "\n";
        if (::write(STDOUT_FILENO, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
            return 4;
    }
}
