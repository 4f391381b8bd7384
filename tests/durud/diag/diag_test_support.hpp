/*
 * Gives the log tests a fixed clock, a throwaway folder and plain file reading, so that they can
 * compare whole lines and files byte for byte. A test creates a TempFolder, lets the log write
 * below it, reads the result with read_file and passes text through split_lines where it counts
 * lines. The free functions are inline because several test sources include this header.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brindmoor::diag::testing {

// 2026-12-16 07:05:09.0427 UTC; also the time source of logs under test.
inline std::chrono::system_clock::time_point example_instant() {
    using namespace std::chrono;
    // 42'700 microseconds are 42.7 ms, so a stamp cut to milliseconds reads .042 where a rounded
    // one would read .043.
    return sys_days{year{2026} / December / 16} + hours{7} + minutes{5} + seconds{9} + microseconds{42'700};
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindmoor-diag-XXXXXX").string();
        // mkdtemp replaces the six X in place, so the pattern must be a writable string;
        // afterwards it holds the real path.
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line feed adds no empty last line: "a\nb\n" and "a\nb" both give "a" and "b".
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace brindmoor::diag::testing
