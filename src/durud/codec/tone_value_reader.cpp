/*
 * Builds a tone by walking an already parsed json::Value under the strict rules. read_record turns
 * both the object and the array form into calls with a field number and a value, and read_sequence
 * does the like for lists, so the readers of the single types deal with one item at a time. The
 * first failure stops the walk and comes back as plain text, while the tone under construction is
 * discarded. The input is only read, and its strings are copied into the tone.
 */
#include "durud/codec/tone_value_reader.hpp"

#include <array>
#include <span>

#include "durud/codec/record_text_reader.hpp"
#include "durud/codec/tone_fields.hpp"
#include "durud/codec/tone_value_rules.hpp"
#include "json/describe.hpp"

namespace brindmoor::durud {
namespace {

using Failure = std::unexpected<std::string>;
using Done = std::expected<void, std::string>;

// These names equal those in kStrictToneRules, so both strict readers name a record alike; keep
// the two sets in step.
constexpr std::string_view kToneRecord = "struct DurudTonePayloadDto";
constexpr std::string_view kEffectRecord = "struct EffectDto";
constexpr std::string_view kParamRecord = "struct ParamDto";
constexpr std::string_view kMetaRecord = "struct MetaDto";

Failure invalid_type(const json::Value& value, std::string_view expected) {
    return Failure(json::invalid_type_text(json::describe_found(value), expected));
}

// A record from an object (members in order, a repeated key taken at its last occurrence) or
// from an array of exactly its fields.
template <class ReadField>
Done read_record(const json::Value& value, std::string_view record, std::span<const FieldSpec> fields,
                 ReadField&& read_field) {
    if (const json::Object* object = value.as_object()) {
        // `seen` has a fixed size, so a field table must not hold more than kMaxRecordFields
        // entries.
        std::array<bool, kMaxRecordFields> seen{};
        for (const json::Member& member : object->members()) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // Comparing addresses picks the occurrence that counts. In
                // {"active":1,"active":true} the first member is not the one `find` returns, so it
                // is skipped without a type check and the second is read. A key that matches no
                // field is ignored.
                if (fields[i].key != member.key || object->find(member.key) != &member.value) {
                    continue;
                }
                seen[i] = true;
                if (auto read = read_field(i, member.value); !read) {
                    return read;
                }
            }
        }
        // Runs after the members are read, so a bad value is reported before a missing field. Of
        // several missing fields, the first in table order is named.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].required && !seen[i]) {
                return Failure(json::missing_field_text(fields[i].key));
            }
        }
        return {};
    }
    // The array form has no names, so the position decides the field and even optional fields need
    // an element: a tone without bpm starts with null.
    if (const json::Array* array = value.as_array()) {
        // Both length checks come before any element is read. For a parameter, [3, 0.5] means
        // index 3 and value 0.5, while [3] and [3, 0.5, 1] fail whatever they contain.
        if (array->size() < fields.size()) {
            return Failure(json::invalid_length_text(array->size(), with_elements(record, fields.size())));
        }
        if (array->size() > fields.size()) {
            return Failure(json::invalid_length_text(array->size(), "fewer elements in array"));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (auto read = read_field(i, (*array)[i]); !read) {
                return read;
            }
        }
        return {};
    }
    return invalid_type(value, record);
}

// Elements are read in order up to the first failure. An empty array succeeds without a call to
// `read_element`.
template <class ReadElement>
Done read_sequence(const json::Value& value, ReadElement&& read_element) {
    const json::Array* array = value.as_array();
    if (array == nullptr) {
        return invalid_type(value, "a sequence");
    }
    for (const json::Value& element : *array) {
        if (auto read = read_element(element); !read) {
            return read;
        }
    }
    return {};
}

// Null and a number are the only accepted values; a string such as "120" is not converted.
Done read_optional_f32(const json::Value& value, std::optional<float>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    const json::Number* number = value.as_number();
    if (number == nullptr) {
        return invalid_type(value, "f32");
    }
    out = number->as_f32();
    return {};
}

Done read_string(const json::Value& value, std::string& out) {
    const std::string* text = value.as_string();
    if (text == nullptr) {
        return invalid_type(value, "a string");
    }
    out = *text;
    return {};
}

Done read_param(const json::Value& value, Param& param) {
    return read_record(value, kParamRecord, kParamFields,
                       [&](std::size_t field, const json::Value& item) -> Done {
                           // Both fields must be numbers, so the type is checked before the fields
                           // part. Only the expected type named in the error differs.
                           const json::Number* number = item.as_number();
                           if (number == nullptr) {
                               return invalid_type(item, field == 0 ? "i32" : "f32");
                           }
                           if (field == 1) {
                               param.value = number->as_f32();
                               return {};
                           }
                           // The index has a stricter rule than the value: 1.5 is accepted as a
                           // value but refused as an index.
                           const auto index = index_from_number(*number);
                           if (!index) {
                               return Failure(index.error());
                           }
                           param.index = *index;
                           return {};
                       });
}

Done read_effect(const json::Value& value, Effect& effect) {
    return read_record(value, kEffectRecord, kEffectFields,
                       [&](std::size_t field, const json::Value& item) -> Done {
                           switch (field) {
                               case 0: {
                                   const auto active = item.as_bool();
                                   // This asks whether the item is a boolean at all, not whether
                                   // it is true, so false passes and is stored below.
                                   if (!active) {
                                       return invalid_type(item, "a boolean");
                                   }
                                   effect.active = *active;
                                   return {};
                               }
                               case 1:
                                   return read_string(item, effect.dspId);
                               default:
                                   // Parameters are appended straight to the effect's own list, so
                                   // it has to start empty.
                                   effect.params.clear();
                                   return read_sequence(item, [&](const json::Value& element) {
                                       // The new parameter's reference stays valid during the
                                       // call, because read_param does not touch the list that
                                       // holds it.
                                       return read_param(element, effect.params.emplace_back());
                                   });
                           }
                       });
}

Done read_meta(const json::Value& value, Meta& meta) {
    // Same order as kMetaFields, since the field number picks the target: field 1 fills `icon`.
    std::array<std::string*, 5> texts{&meta.name, &meta.icon, &meta.description, &meta.version, &meta.id};
    return read_record(value, kMetaRecord, kMetaFields, [&](std::size_t field, const json::Value& item) {
        return read_string(item, *texts[field]);
    });
}

}  // namespace

std::expected<DurudTonePayload, std::string> read_tone_value(const json::Value& value) {
    DurudTonePayload tone;
    const auto read =
        read_record(value, kToneRecord, kToneFields, [&](std::size_t field, const json::Value& item) -> Done {
            // Case numbers are positions in kToneFields, so reordering that table means reordering
            // these cases.
            switch (field) {
                case 0:
                    return read_optional_f32(item, tone.bpm);
                case 1:
                    return read_optional_f32(item, tone.loudness);
                case 2:
                    return read_optional_f32(item, tone.extraGain);
                case 3:
                    tone.sigpath.clear();
                    // Each effect is added with its default values and then filled in place. If
                    // one fails, the whole tone is given up, so no half-read effect reaches the
                    // caller.
                    return read_sequence(item, [&](const json::Value& element) {
                        return read_effect(element, tone.sigpath.emplace_back());
                    });
                default:
                    return read_meta(item, tone.meta);
            }
        });
    if (!read) {
        return Failure(read.error());
    }
    return tone;
}

}  // namespace brindmoor::durud
