#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/id_generator.hpp"
#include "durud/codec/tone.hpp"
#include "library/library_store.hpp"

namespace brindmoor::library::testing {

// A clock that stands still until the test moves it.
class ManualClock final : public core::Clock {
  public:
    explicit ManualClock(double start = 1000.0) : now_(start) {}
    double now() const override { return now_; }
    void set(double seconds) { now_ = seconds; }

  private:
    double now_;
};

// Ids "id-1", "id-2", ... in the order they are drawn.
class CountingIds final : public core::IdGenerator {
  public:
    std::string new_id() override { return "id-" + std::to_string(++drawn_); }
    std::size_t drawn() const { return drawn_; }

  private:
    std::size_t drawn_ = 0;
};

// Keeps the last saved document in memory; a test can make the next saves fail.
class MemoryStore final : public LibraryStore {
  public:
    explicit MemoryStore(LibraryDocument initial = {}) : stored(std::move(initial)) {}

    LibraryDocument load_library_document() override { return stored; }

    std::expected<void, std::string> save_library_document(const LibraryDocument& document) override {
        ++save_calls;
        if (failure) return std::unexpected(*failure);
        stored = document;
        return {};
    }

    LibraryDocument stored;
    std::size_t save_calls = 0;
    std::optional<std::string> failure;
};

// A tone whose chain has the amp `amp` in the fourth slot (seven slots in all).
inline durud::DurudTonePayload tone_with_amp(const std::string& amp, const std::string& meta_id = "") {
    durud::DurudTonePayload payload;
    const std::vector<std::string> slots{"bias.noisegate", "LA2AComp",     "TubeScreamer", amp,
                                         "Chorus",         "DigitalDelay", "SpringReverb"};
    for (const std::string& dsp : slots) {
        payload.sigpath.push_back(durud::Effect{true, dsp, {durud::Param{0, 0.5f}}});
    }
    payload.meta.name = "Meta name";
    payload.meta.id = meta_id;
    return payload;
}

}  // namespace brindmoor::library::testing
