#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "durud/codec/bytes.hpp"
#include "durud/codec/tone.hpp"

namespace brindmoor::durud {

inline constexpr std::size_t kPresetSlotCount = 7;
inline constexpr std::size_t kPresetChunkSize = 128;
// The count byte is 0x90 + count and the readers take counts up to 0xFF - 0x90.
inline constexpr std::size_t kMaxPresetParamCount = 0xFF - 0x90;
// The long string form carries one length byte.
inline constexpr std::size_t kMaxAmpStringLength = 0xFF;
// The chunk header holds the chunk count in one byte.
inline constexpr std::size_t kMaxPresetChunks = 0xFF;

// "DelayMultiHead" and "DelayMW" are written as "DelayMono", "bias.reve" as "bias.reverb".
// A second name (the name an effect was found under) that is an aliased identifier wins; the
// second name itself is never the result.
std::string_view resolve_dsp_alias(std::string_view dsp_id, std::optional<std::string_view> found_name = {});

// The parameter values a preset slot carries for `effect` under its alias-resolved `dsp_id`:
// position j is the value written for parameter j, 0.0 where the effect gives none, a repeated
// index keeping its last value. There are as many as the catalogue lists for a known model, else
// enough to reach the highest index given, bounded so the slot's count byte stays readable.
std::vector<float> written_slot_values(const Effect& effect, std::string_view dsp_id);

// The seven effects a preset carries, in slot order: the tone's first seven, then inactive
// noise gates for the slots it leaves empty.
std::vector<Effect> written_slots(const DurudTonePayload& tone);

// 0xA0 + n and the bytes when n < 32, else 0xD9, n and the bytes. Texts longer than 255 bytes
// are cut at a UTF-8 character boundary so the length byte stays true.
void write_amp_string(std::string_view text, Bytes& out);

// The amp's preset payload for a tone: always seven slots (filled with inactive noise gates or
// cut), ending in the checksum byte.
Bytes encode_tone_payload(const DurudTonePayload& tone);

using PresetBlocks = std::vector<Bytes>;

// The payload cut into chunk bodies as the amp sends and receives them: the chunk count, the
// chunk's number and its length, then its bytes. `chunk_size` is at least 1; the caller checks
// that the count fits its byte.
std::vector<Bytes> preset_chunk_bodies(ByteView payload, std::size_t chunk_size);

// The payload cut into chunks, each framed as message 0x01/0x01 in its own block. With
// advance_once every chunk carries the counter's value and the counter steps once at the end;
// otherwise each chunk takes the next number. Refuses a chunk size that does not fit one block
// and a payload of more than 255 chunks.
std::expected<PresetBlocks, std::string> encode_preset_chunks(std::uint8_t& counter,
                                                              const DurudTonePayload& tone, bool advance_once,
                                                              std::size_t chunk_size);

// Holds the preset sequence counter of one amp session; it starts at 1.
class PresetEncoder {
  public:
    std::expected<PresetBlocks, std::string> encode_preset_detached(const DurudTonePayload& tone,
                                                                    bool advance_once,
                                                                    std::size_t chunk_size) const;
    std::expected<PresetBlocks, std::string> encode_preset_advancing(const DurudTonePayload& tone,
                                                                     bool advance_once,
                                                                     std::size_t chunk_size);
    std::uint8_t counter() const { return counter_; }

  private:
    std::uint8_t counter_ = 1;
};

}  // namespace brindmoor::durud
