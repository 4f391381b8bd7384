#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/writer.hpp"

// Members of the library's records, written the same way in every form: an absent
// optional value is still written, as null.
namespace brindmoor::library {

void write_text(json::Writer& writer, std::string_view key, std::string_view value);
void write_time(json::Writer& writer, std::string_view key, double value);
void write_flag(json::Writer& writer, std::string_view key, bool value);
void write_optional_text(json::Writer& writer, std::string_view key, const std::optional<std::string>& value);
void write_optional_time(json::Writer& writer, std::string_view key, const std::optional<double>& value);

}  // namespace brindmoor::library
