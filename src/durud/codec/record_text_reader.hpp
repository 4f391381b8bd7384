#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/describe.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::durud {

// One field of a record as its JSON form names it.
struct FieldSpec {
    std::string_view key;
    bool required = true;
};

inline constexpr std::size_t kMaxRecordFields = 5;

// "<record> with <n> elements", the expectation of an array form that is too short.
inline std::string with_elements(std::string_view record, std::size_t count) {
    return std::string(record) + " with " + std::to_string(count) + " elements";
}

// Reads a record from a JSON object (keys in any order, unknown keys skipped, a repeated field
// refused, the first missing required field named) or from an array of its fields in order.
// `read_field(i)` reads the value of field i at the reader's position.
template <class ReadField>
std::expected<void, json::Error> read_record_text(json::TextReader& reader, std::string_view record,
                                                  std::span<const FieldSpec> fields, ReadField&& read_field) {
    using Failure = std::unexpected<json::Error>;
    const auto token = reader.peek();
    if (!token) {
        return Failure(token.error());
    }
    if (*token == json::Token::object) {
        if (auto begun = reader.begin_object(record); !begun) {
            return Failure(begun.error());
        }
        std::array<bool, kMaxRecordFields> seen{};
        for (;;) {
            // A key of its own each time: assigning a new key over the last copies it
            // right after it was stored, which waits for the stores.
            const auto key = reader.next_key();
            if (!key) {
                return Failure(key.error());
            }
            if (!*key) {
                break;
            }
            std::optional<std::size_t> field;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].key == **key) {
                    field = i;
                }
            }
            if (!field) {
                if (auto skipped = reader.skip_value(); !skipped) {
                    return Failure(skipped.error());
                }
                continue;
            }
            if (seen[*field]) {
                return Failure(reader.error(json::duplicate_field_text(fields[*field].key)));
            }
            seen[*field] = true;
            if (auto read = read_field(*field); !read) {
                return Failure(read.error());
            }
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].required && !seen[i]) {
                return Failure(reader.error(json::missing_field_text(fields[i].key)));
            }
        }
        return {};
    }
    if (*token == json::Token::array) {
        if (auto begun = reader.begin_array(record); !begun) {
            return Failure(begun.error());
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto more = reader.next_element();
            if (!more) {
                return Failure(more.error());
            }
            if (!*more) {
                return Failure(
                    reader.error(json::invalid_length_text(i, with_elements(record, fields.size()))));
            }
            if (auto read = read_field(i); !read) {
                return Failure(read.error());
            }
        }
        const auto more = reader.next_element();
        if (!more) {
            return Failure(more.error());
        }
        if (*more) {
            return Failure(reader.error(json::ErrorCode::trailing_characters,
                                        std::string(json::error_text(json::ErrorCode::trailing_characters))));
        }
        return {};
    }
    return Failure(reader.unexpected_value(record));
}

// Reads a JSON array, handing each element to `read_element` at the reader's position.
template <class ReadElement>
std::expected<void, json::Error> read_sequence_text(json::TextReader& reader, ReadElement&& read_element) {
    using Failure = std::unexpected<json::Error>;
    if (auto begun = reader.begin_array("a sequence"); !begun) {
        return Failure(begun.error());
    }
    for (;;) {
        const auto more = reader.next_element();
        if (!more) {
            return Failure(more.error());
        }
        if (!*more) {
            return {};
        }
        if (auto read = read_element(); !read) {
            return Failure(read.error());
        }
    }
}

}  // namespace brindmoor::durud
