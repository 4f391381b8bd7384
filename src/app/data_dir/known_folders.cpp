/*
 * Works out the user's data and configuration folders by the XDG rules. Both public folder
 * functions go through xdg_folder, which tries the variable first and then a default below the
 * home folder. The environment is passed in as a function, so the rules work with any lookup;
 * process_environment supplies the real one and adds the password database as a second source for
 * HOME.
 */
#include "app/data_dir/known_folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace brindmoor::app {
namespace {

std::optional<std::string> password_database_home() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry, so `found` has to be checked as well
    // as the return value.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    // Copied because pw_dir points into `buffer`, which is gone after the return.
    return std::string(found->pw_dir);
}

std::optional<std::filesystem::path> home_folder(const EnvironmentLookup& environment) {
    auto home = environment("HOME");
    if (!home || home->empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(*home);
}

// An XDG base folder: the variable when it holds an absolute path (the XDG rules
// ignore relative ones), else the default below the home folder.
std::optional<std::filesystem::path> xdg_folder(const EnvironmentLookup& environment, const char* variable,
                                                const std::filesystem::path& below_home) {
    // An empty value is not absolute either, so it also leads to the default. For XDG_DATA_HOME,
    // "/data" is used as it stands, while "data" gives ~/.local/share.
    if (auto value = environment(variable); value && std::filesystem::path(*value).is_absolute()) {
        return std::filesystem::path(*value);
    }
    auto home = home_folder(environment);
    if (!home) {
        return std::nullopt;
    }
    return *home / below_home;
}

}  // namespace

EnvironmentLookup process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // An empty HOME is treated like a missing one. Other variables that are set but empty come
        // back as empty text, not as none.
        if (std::string_view(name) == "HOME" && (value == nullptr || *value == '\0')) {
            return password_database_home();
        }
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

std::optional<std::filesystem::path> user_data_folder(const EnvironmentLookup& environment) {
    return xdg_folder(environment, "XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::expected<std::filesystem::path, std::string> older_data_folder(const EnvironmentLookup& environment,
                                                                     std::string_view identifier) {
    auto config = xdg_folder(environment, "XDG_CONFIG_HOME", ".config");
    // Reached only when XDG_CONFIG_HOME holds no absolute path and the lookup gives no home folder
    // either.
    if (!config) {
        return std::unexpected(std::string("no home folder (HOME is not set)"));
    }
    return *config / std::string(identifier);
}

}  // namespace brindmoor::app
