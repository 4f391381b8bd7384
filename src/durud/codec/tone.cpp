/*
 * Copies a tone by value, including its nested effect and parameter lists.
 */
#include "durud/codec/tone.hpp"

namespace brindmoor::durud {

DurudTonePayload clone_tone_payload(const DurudTonePayload& tone) {
    return tone;
}

}  // namespace brindmoor::durud
