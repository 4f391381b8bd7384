/*
 * Picks out the fields that complete a preset; the description is a view, so the tone must outlive
 * the result.
 */
#include "toneharbor/cloud_tone.hpp"

namespace brindmoor::toneharbor {

durud::CloudToneFields cloud_tone_fields(const CloudTone& tone) {
    return durud::CloudToneFields{
        .name = tone.name,
        .description = tone.description ? std::optional<std::string_view>(*tone.description) : std::nullopt,
        .version = tone.version};
}

}  // namespace brindmoor::toneharbor
