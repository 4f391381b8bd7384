/*
 * Holds the fixed table of effect models and answers lookups by dspId. The parameter name lists
 * come first, because the table rows only borrow them through spans; the rows in turn are borrowed
 * by a hash index that maps each dspId to its row's address. Names, rows and index all live for
 * the rest of the process once made, so the pointers and views handed out stay valid. A lookup
 * builds the index on first use and afterwards only reads it. The preset encoder takes its
 * parameter counts from these rows.
 */
#include "durud/codec/catalogue.hpp"

#include <array>

namespace brindmoor::durud {
namespace {

using Names = std::span<const std::string_view>;

// In these lists a name's position is its parameter index on the wire: "Threshold" is index 0 and
// "Decay" is index 1. The list length is also the number of values the preset encoder writes for
// the model, so adding, removing or reordering a name changes the payload and not just the labels.
constexpr std::array<std::string_view, 2> kNoisegate{"Threshold", "Decay"};
constexpr std::array<std::string_view, 3> kLa2aComp{"Limit/Compress", "Gain", "Peak Reduction"};
constexpr std::array<std::string_view, 4> kBlueComp{"Level", "Tone", "Attack", "Sustain"};
constexpr std::array<std::string_view, 2> kRedComp{"Output", "Sensitivity"};
constexpr std::array<std::string_view, 2> kBassComp{"Comp", "Gain"};
constexpr std::array<std::string_view, 3> kOpticalComp{"Volume", "Comp", "Pad"};
constexpr std::array<std::string_view, 1> kBooster{"Gain"};
constexpr std::array<std::string_view, 3> kTubeDrive{"Overdrive", "Tone", "Level"};
constexpr std::array<std::string_view, 3> kOverdrive{"Level", "Tone", "Drive"};
constexpr std::array<std::string_view, 2> kFuzz{"Volume", "Fuzz"};
constexpr std::array<std::string_view, 3> kRat{"Distortion", "Filter", "Volume"};
constexpr std::array<std::string_view, 3> kBassMuff{"Sustain", "Tone", "Volume"};
constexpr std::array<std::string_view, 3> kGuitarMuff{"Volume", "Tone", "Sustain"};
constexpr std::array<std::string_view, 3> kBassmaster{"Brass Vol", "Sensitivity", "Bass Vol"};
constexpr std::array<std::string_view, 4> kSabDriver{"Volume", "Tone", "Drive", "HP/LP"};
constexpr std::array<std::string_view, 3> kKlon{"Output", "Treble", "Gain"};
// Every amp row shares this one list, so an edit here changes the parameter count and order of all
// of them at once.
constexpr std::array<std::string_view, 5> kAmp{"Gain", "Treble", "Mid", "Bass", "Master"};
constexpr std::array<std::string_view, 3> kTremolo{"Speed", "Depth", "Level"};
constexpr std::array<std::string_view, 4> kChorus{"E.Level", "Rate", "Depth", "Tone"};
constexpr std::array<std::string_view, 3> kFlanger{"Rate", "Mix", "Depth"};
constexpr std::array<std::string_view, 2> kSpeedIntensity{"Speed", "Intensity"};
constexpr std::array<std::string_view, 2> kVibrato{"Speed", "Depth"};
constexpr std::array<std::string_view, 3> kUniVibe{"Speed", "Intensity", "Chorus/Vibrato"};
constexpr std::array<std::string_view, 3> kCloner{"Rate", "Depth", "High/Low"};
constexpr std::array<std::string_view, 3> kTremolator{"Depth", "Speed", "BPM"};
constexpr std::array<std::string_view, 3> kTremoloSquare{"Speed", "Level", "Depth"};
// "Level" has to stay at index 6 in both EQ lists: accept_param_value allows the higher maximum at
// that index, for these two dspIds only, and does not look at the name.
constexpr std::array<std::string_view, 7> kGuitarEq{"100", "200", "400", "800", "1.6K", "3.2K", "Level"};
constexpr std::array<std::string_view, 7> kBassEq{"50", "120", "400", "800", "4.5K", "10K", "Level"};
constexpr std::array<std::string_view, 5> kDigitalDelay{"E.Level", "F.Back", "D.Time", "Mode", "BPM"};
constexpr std::array<std::string_view, 5> kDelayEcho{"Delay", "Feedback", "Level", "Tone", "BPM"};
constexpr std::array<std::string_view, 4> kVintageDelay{"Repeat Rate", "Intensity", "Echo", "BPM"};
constexpr std::array<std::string_view, 5> kReverseDelay{"Mix", "Decay", "Filter", "Time", "BPM"};
constexpr std::array<std::string_view, 5> kMultiHead{"Repeat Rate", "Intensity", "Echo Vol", "Mode Selector",
                                                     "BPM"};
constexpr std::array<std::string_view, 5> kEchoTape{"Sustain", "Volume", "Tone", "Short\u2192Long", "BPM"};
constexpr std::array<std::string_view, 7> kReverb{"Level",   "Damping",  "Dwell", "Time",
                                                  "Low Cut", "High Cut", "Mode"};

using enum EffectKind;

// The size is written out, so an extra row fails to compile, while a missing one would leave a
// value-initialised row at the end with an empty dspId, no parameters and the kind noisegate.
// Change the number together with the rows. Keep each dspId unique, since it is the key of the
// index. Different models may share a name list, as "Phaser" and "MiniVibe" do.
constexpr std::array<EffectDef, 68> kCatalogue{{
    {"bias.noisegate", "Noisegate", Names{kNoisegate}, noisegate},
    {"LA2AComp", "LA Comp", Names{kLa2aComp}, comp},
    {"BlueComp", "Sustain Comp", Names{kBlueComp}, comp},
    {"Compressor", "Red Comp", Names{kRedComp}, comp},
    {"BassComp", "Bass Comp", Names{kBassComp}, comp},
    {"BBEOpticalComp", "Optical Comp", Names{kOpticalComp}, comp},
    {"Booster", "Booster", Names{kBooster}, drive},
    {"DistortionTS9", "Tube Drive", Names{kTubeDrive}, drive},
    {"Overdrive", "Over Drive", Names{kOverdrive}, drive},
    {"Fuzz", "Fuzz Face", Names{kFuzz}, drive},
    {"ProCoRat", "Black Op", Names{kRat}, drive},
    {"BassBigMuff", "Bass Muff", Names{kBassMuff}, drive},
    {"GuitarMuff", "Guitar Muff", Names{kGuitarMuff}, drive},
    {"MaestroBassmaster", "Bassmaster", Names{kBassmaster}, drive},
    {"SABdriver", "SAB Driver", Names{kSabDriver}, drive},
    {"KlonCentaurSilver", "Clone Drive", Names{kKlon}, drive},
    {"RolandJC120", "Silver 120", Names{kAmp}, amp},
    {"Twin", "Black Duo", Names{kAmp}, amp},
    {"ADClean", "AD Clean", Names{kAmp}, amp},
    {"94MatchDCV2", "Match DC", Names{kAmp}, amp},
    {"Bassman", "Tweed Bass", Names{kAmp}, amp},
    {"AC Boost", "AC Boost", Names{kAmp}, amp},
    {"Checkmate", "Checkmate", Names{kAmp}, amp},
    {"TwoStoneSP50", "Two Stone SP50", Names{kAmp}, amp},
    {"Deluxe65", "American Deluxe", Names{kAmp}, amp},
    {"Plexi", "Plexiglass", Names{kAmp}, amp},
    {"OverDrivenJM45", "JM45", Names{kAmp}, amp},
    {"OverDrivenLuxVerb", "Lux Verb", Names{kAmp}, amp},
    {"Bogner", "RB 101", Names{kAmp}, amp},
    {"OrangeAD30", "British 30", Names{kAmp}, amp},
    {"AmericanHighGain", "American High Gain", Names{kAmp}, amp},
    {"SLO100", "SLO 100", Names{kAmp}, amp},
    {"YJM100", "YJM100", Names{kAmp}, amp},
    {"Rectifier", "Treadplate", Names{kAmp}, amp},
    {"EVH", "Insane", Names{kAmp}, amp},
    {"SwitchAxeLead", "Switch Axe", Names{kAmp}, amp},
    {"Invader", "Rocker V", Names{kAmp}, amp},
    {"BE101", "BE 101", Names{kAmp}, amp},
    {"Acoustic", "Pure Acoustic", Names{kAmp}, amp},
    {"AcousticAmpV2", "Fishboy", Names{kAmp}, amp},
    {"FatAcousticV2", "Jumbo", Names{kAmp}, amp},
    {"FlatAcoustic", "Flat Acoustic", Names{kAmp}, amp},
    {"GK800", "RB-800", Names{kAmp}, amp},
    {"Sunny3000", "Sunny 3000", Names{kAmp}, amp},
    {"W600", "W600", Names{kAmp}, amp},
    {"Hammer500", "Hammer 500", Names{kAmp}, amp},
    {"ODS50CN", "ODS 50", Names{kAmp}, amp},
    {"BluesJrTweed", "Blues Boy", Names{kAmp}, amp},
    {"6505Plus", "Insane 6508", Names{kAmp}, amp},
    {"Tremolo", "Tremolo", Names{kTremolo}, mod},
    {"ChorusAnalog", "Digital Chorus", Names{kChorus}, mod},
    {"Flanger", "Flanger", Names{kFlanger}, mod},
    {"Phaser", "Phaser", Names{kSpeedIntensity}, mod},
    {"Vibrato01", "Vibrato", Names{kVibrato}, mod},
    {"UniVibe", "UniVibe", Names{kUniVibe}, mod},
    {"Cloner", "Cloner Chorus", Names{kCloner}, mod},
    {"MiniVibe", "Classic Vibe", Names{kSpeedIntensity}, mod},
    {"Tremolator", "Tremolator", Names{kTremolator}, mod},
    {"TremoloSquare", "Tremolo Square", Names{kTremoloSquare}, mod},
    {"GuitarEQ6", "Guitar EQ", Names{kGuitarEq}, mod},
    {"BassEQ6", "Bass EQ", Names{kBassEq}, mod},
    {"DelayMono", "Digital Delay", Names{kDigitalDelay}, delay},
    {"DelayEchoFilt", "Delay/Echo", Names{kDelayEcho}, delay},
    {"VintageDelay", "Vintage Delay", Names{kVintageDelay}, delay},
    {"DelayReverse", "Reverse Delay", Names{kReverseDelay}, delay},
    {"DelayMultiHead", "Multi Head", Names{kMultiHead}, delay},
    {"DelayRe201", "Echo Tape", Names{kEchoTape}, delay},
    {"bias.reverb", "Reverb", Names{kReverb}, reverb},
}};

// Indexed by the numeric value of EffectKind, so the words must follow the order of the
// enumerators: amp has the value 3 and finds "amp" at position 3. A new kind needs a word here and
// a larger kEffectKindCount.
constexpr std::array<std::string_view, kEffectKindCount> kKindWords{"noisegate", "comp",  "drive", "amp",
                                                                    "mod",       "delay", "reverb"};

}  // namespace

// The checked at() makes a kind cast from a number above 6 throw std::out_of_range, where plain
// indexing would read past the array.
std::string_view effect_kind_word(EffectKind kind) {
    return kKindWords.at(static_cast<std::size_t>(kind));
}

// The span views the table itself and not a copy, which is why the index can keep the addresses of
// the rows it walks over.
std::span<const EffectDef> effect_catalogue() {
    // The rows are constant data: there is nothing to build at run time.
    return kCatalogue;
}

const CatalogueIndex& build_catalogue_index() {
    // The lambda runs once, when control first passes here; a thread arriving meanwhile waits
    // until the map is complete. After that the map is only read through a const reference, so
    // lookups need no lock of their own.
    static const CatalogueIndex index = [] {
        CatalogueIndex built;
        // Room for all rows is set aside first, so filling the map does not have to rehash it.
        built.reserve(kCatalogue.size());
        for (const EffectDef& row : effect_catalogue()) {
            // The key is a view of the row's own constant text, so no string is copied. emplace
            // leaves an existing key alone: if two rows had the same dspId, the first in table
            // order would be the one found and the second could not be reached by name.
            built.emplace(row.dspId, &row);
        }
        return built;
    }();
    return index;
}

// The comparison is case-sensitive: "Twin" is found and "twin" is not. Aliases such as "DelayMW"
// have no row and give nullptr, so a caller that wants them accepted must resolve them first, as
// the preset encoder does before it counts parameters.
const EffectDef* find_effect_def(std::string_view dspId) {
    const CatalogueIndex& index = build_catalogue_index();
    const auto found = index.find(dspId);
    return found == index.end() ? nullptr : found->second;
}

}  // namespace brindmoor::durud
