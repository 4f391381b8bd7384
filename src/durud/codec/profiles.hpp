/*
 * Gathers the behaviour that varies by amp model behind one interface, so that callers ask a
 * question instead of comparing models. The factory turns a model into a profile owned by the
 * caller, which then answers through virtual calls. The profiles hold no data: apart from preset
 * decoding, their answers are constants written in the class, and the same question gets the same
 * answer for the profile's whole life.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// The numeric values index the name table in amp_model_name, so adding or reordering a model means
// changing that table too, and giving it a case in profile_for unless the Durud40 profile suits
// it.
enum class AmpModel : std::uint8_t { Durud40, Durud2, DurudNeo, DurudGo, Unknown };

// The variant name ("Durud40", ..., "Unknown").
std::string_view amp_model_name(AmpModel model);

// What differs between the amp models; the session asks its profile instead of the model.
class AmpProfile {
  public:
    // Profiles are deleted through a pointer to this base, which needs a virtual destructor.
    virtual ~AmpProfile() = default;

    // Gives none when no reader could make sense of the payload. The questions below have no
    // default answers, so a new profile does not compile into a usable class until it has settled
    // them.
    virtual std::optional<AmpPreset> decode_preset(ByteView payload) const = 0;
    virtual bool edit_body_trailing_zero() const = 0;
    virtual bool ignore_preset_while_sending() const = 0;
    virtual bool name_preset_after_sent_tone() const = 0;
    virtual bool queue_swap_activation() const = 0;
    virtual bool readback_verification_enabled() const = 0;
    // Seconds until the current tone is requested after an empty toggle or swap message.
    virtual std::optional<double> refresh_delay() const = 0;
};

class Durud2Profile final : public AmpProfile {
  public:
    std::optional<AmpPreset> decode_preset(ByteView payload) const override;
    bool edit_body_trailing_zero() const override { return true; }
    bool ignore_preset_while_sending() const override { return true; }
    bool name_preset_after_sent_tone() const override { return true; }
    bool queue_swap_activation() const override { return true; }
    bool readback_verification_enabled() const override { return false; }
    std::optional<double> refresh_delay() const override { return std::nullopt; }
};

// Durud Neo and Durud Mini.
class DurudNeoProfile final : public AmpProfile {
  public:
    std::optional<AmpPreset> decode_preset(ByteView payload) const override;
    bool edit_body_trailing_zero() const override { return true; }
    bool ignore_preset_while_sending() const override { return true; }
    bool name_preset_after_sent_tone() const override { return true; }
    bool queue_swap_activation() const override { return true; }
    bool readback_verification_enabled() const override { return false; }
    std::optional<double> refresh_delay() const override { return std::nullopt; }
};

// Shares the full-layout decoding with Durud40Profile but the trailing zero and the queued swap
// activation with the Durud2 and Neo profiles. It is the one profile that does not ignore presets
// while sending.
class DurudGoProfile final : public AmpProfile {
  public:
    std::optional<AmpPreset> decode_preset(ByteView payload) const override;
    bool edit_body_trailing_zero() const override { return true; }
    bool ignore_preset_while_sending() const override { return false; }
    bool name_preset_after_sent_tone() const override { return false; }
    bool queue_swap_activation() const override { return true; }
    bool readback_verification_enabled() const override { return false; }
    std::optional<double> refresh_delay() const override { return std::nullopt; }
};

// Durud 40, and every amp whose model is not known.
class Durud40Profile final : public AmpProfile {
  public:
    std::optional<AmpPreset> decode_preset(ByteView payload) const override;
    bool edit_body_trailing_zero() const override { return false; }
    bool ignore_preset_while_sending() const override { return true; }
    bool name_preset_after_sent_tone() const override { return false; }
    bool queue_swap_activation() const override { return false; }
    bool readback_verification_enabled() const override { return false; }
    // A delay of zero is a value, unlike the nullopt of the other profiles, so callers must test
    // for presence and not compare with 0.0.
    std::optional<double> refresh_delay() const override { return 0.0; }
};

std::unique_ptr<AmpProfile> profile_for(AmpModel model);

}  // namespace brindmoor::durud
