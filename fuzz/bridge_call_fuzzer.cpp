// What any page in the window can send through the bridge: a command name, the window it
// claims and its URL go through the permission gate; a call the gate admits and the
// command table knows has its arguments read by the row's kinds. Nothing may crash, and a
// refused call never reaches the readers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/commands/arguments.hpp"
#include "app/commands/command_table.hpp"
#include "fuzz_checks.hpp"
#include "fuzz_input.hpp"
#include "shell/permissions.hpp"

namespace {

using namespace brindmoor;

// Mostly the real window and origin, so the readers see most inputs.
std::string window_label(fuzz::FuzzInput& input) {
    return input.byte() % 8 == 0 ? input.text(16) : std::string("main");
}

std::string page_url(fuzz::FuzzInput& input) {
    return input.byte() % 8 == 0 ? input.text(64) : std::string("http://localhost:14701/index.html");
}

// A granted name picked from the table most of the time, otherwise any text.
std::string command_name(fuzz::FuzzInput& input) {
    const auto table = app::commands::command_table();
    const std::uint8_t pick = input.byte();
    if (pick < 224) return std::string(table[pick % table.size()].name);
    return input.text(48);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const shell::PermissionGate gate = shell::front_end_gate(false);
    fuzz::FuzzInput input(std::span(data, size));
    const std::string label = window_label(input);
    const std::string url = page_url(input);
    const std::string name = command_name(input);
    const auto rest = input.bytes(size);
    const std::string args(rest.begin(), rest.end());

    const auto admitted = gate.check({name, label, url});
    if (!admitted) {
        durud::fuzz::require(!admitted.error().empty());
        return 0;
    }
    if (const auto* row = app::commands::find_command(name)) {
        const auto read = app::commands::read_arguments(*row, args);
        durud::fuzz::require(read.has_value() || !read.error().empty());
    }
    return 0;
}
