#pragma once

// The tone a listener that heard every event holds: the amp's last reported tone, and
// the tone it shows, which is that report with the edits made since, or a tone it sent
// since under the name it sent it by. A listener that starts late is told both.

#include <optional>
#include <string>
#include <vector>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/tone.hpp"

namespace brindmoor::durud {

class ListenerTone {
public:
    // The amp's tone as published: from now on the one shown, with the edits to come.
    void reported(const DurudTonePayload& tone);
    // A listener sent a tone: it shows that tone until the tone lands or the amp reports.
    void sent(const std::string& name, const DurudTonePayload& tone);
    // The last tone sent has landed: the session's copy of the amp's tone holds it now,
    // and the edits to come go there.
    void landed();
    // The link is gone, and with it every tone.
    void cleared();

    const std::optional<DurudTonePayload>& reported_tone() const { return reported_; }
    // The tone on show, `copy` being the session's copy of the amp's tone.
    std::optional<DurudTonePayload> shown(const std::vector<AmpEffect>& copy) const;

private:
    std::optional<DurudTonePayload> reported_;
    std::optional<DurudTonePayload> sent_;
    // The name and meta the copy is shown under, once the copy is the tone on show.
    std::optional<Meta> copy_meta_;
};

}  // namespace brindmoor::durud
