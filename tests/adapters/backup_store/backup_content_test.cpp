// What a backup holds of the library, and when the newest backup counts as the
// library as it stands: the file's bytes against what the library would write with
// the file's own "exportedAt".
#include <cmath>
#include <functional>

#include "backup_fixture.hpp"
#include "library/time_zone.hpp"
#include "library/transfer_document.hpp"

namespace brindmoor::adapters::testing {
namespace {

using library::LibraryDocument;
using library::TransferDocument;
using library::UserTone;
using library::testing::InZone;

constexpr double march_9 = 1741539871.0;  // 2025-03-09T17:04:31Z

// Builds a tone created at 17:04:31 and updated at 17:05:31, the two texts the expected documents
// spell out. The other fields are the same for each tone, so a test sets just what it is about.
UserTone tone(std::string id, std::string name) {
    UserTone tone;
    tone.id = std::move(id);
    tone.name = std::move(name);
    tone.created_at = march_9;
    tone.updated_at = march_9 + 60.0;
    tone.payload = library::testing::tone_with_amp("Plexi", "m1");
    tone.amp_category = "crunch";
    tone.amp_dsp_id = "Plexi";
    return tone;
}

TEST_F(BackupTest, TheBackupCarriesTheLibraryInOrderOfId) {
    InZone utc("UTC");
    LibraryDocument document;
    // Sorted by id these become c, c1, c1, c2: a prefix comes before the longer id, and the two c1
    // keep their order here. Neither the names nor the creation times would give that order.
    document.categories = {{"c2", "Blues", "b.fill", "blue", 5.0},
                           {"c1", "Rock", "r.fill", "red", 6.0},
                           {"c1", "Rock again", "x.fill", "gray", 7.0},
                           {"c", "Short", "s.fill", "green", 8.0}};
    UserTone rock = tone("t-b", "Lead \"1\" \\ \t\x01/\xC3\xA9");
    // Cutting the fraction gives 17:04:31, where rounding would give 17:04:32.
    rock.created_at = march_9 + 0.9;  // whole seconds only
    rock.is_favorited = true;
    // Two categories have this id; the expected name is that of the first, "Rock".
    rock.category_id = "c1";
    rock.cloud_id = "  cl-1\xE2\x80\x83";  // an em space is white space too
    rock.cloud_updated_at = march_9 - 3600.0;
    rock.source_meta_id = " s1 ";
    // The expected tone sets nothing for this time or for the error text below, as both belong to
    // the library alone.
    rock.last_toneharbor_action_at = march_9;
    rock.cloud_error = "gone";
    rock.payload.bpm = 120.0f;
    // The expected document takes the same payload through the same writer, so this does not pin
    // how NaN is printed, only that the backup hands the value on unchanged.
    rock.payload.loudness = std::nanf("");
    rock.payload.extraGain = 0.000001f;
    UserTone lost = tone("t-a", "Lost category");
    // No category has this id, so the tone is expected without a category name and is not dropped.
    lost.category_id = "missing";
    // A blank id counts as none, and the cloud time set below must vanish with it. The twin has a
    // cloud time and no id at all, with the same result.
    lost.cloud_id = " ";
    lost.cloud_updated_at = march_9;
    UserTone twin = tone("t-a", "Same id");  // equal ids keep their library order
    twin.cloud_updated_at = march_9;
    twin.category_id = "c2";
    document.tones = {rock, lost, twin, tone("t", "Prefix")};
    open(document);

    TransferDocument expected;
    expected.exported_at = "2025-03-09T17:04:31Z";
    expected.categories = {{"c", "Short", "s.fill", "green"},
                           {"c1", "Rock", "r.fill", "red"},
                           {"c1", "Rock again", "x.fill", "gray"},
                           {"c2", "Blues", "b.fill", "blue"}};
    // Fills in what the four tones have in common and leaves category and cloud fields unset. A
    // cloud time that slipped through from lost or twin would therefore show as a difference.
    const auto transfer = [](const UserTone& tone) {
        library::TransferTone out;
        out.id = tone.id;
        out.name = tone.name;
        out.amp_dsp_id = tone.amp_dsp_id;
        out.is_favorited = tone.is_favorited;
        out.created_at = "2025-03-09T17:04:31Z";
        out.updated_at = "2025-03-09T17:05:31Z";
        out.payload = tone.payload;
        return out;
    };
    library::TransferTone prefix = transfer(document.tones[3]);
    library::TransferTone lost_out = transfer(lost);
    library::TransferTone twin_out = transfer(twin);
    twin_out.category_name = "Blues";
    library::TransferTone rock_out = transfer(rock);
    rock_out.category_name = "Rock";
    rock_out.cloud_id = "cl-1";
    rock_out.cloud_updated_at = "2025-03-09T16:04:31Z";
    rock_out.source_meta_id = "s1";
    expected.tones = {prefix, lost_out, twin_out, rock_out};

    const std::string name = written_name(back_up());
    EXPECT_EQ(read_file(dir() / name), library::write_transfer_document(expected));
}

// The outcome of the second backup in the same second: none, or a new file.
void expect_second_backup(const library::BackupOutcome& outcome, bool unchanged) {
    if (unchanged) {
        EXPECT_EQ(outcome, library::BackupOutcome(library::BackupUnchanged{}));
    } else {
        // Leaves this helper when no file was written, before std::get could throw on another
        // outcome.
        ASSERT_TRUE(std::holds_alternative<library::BackupWritten>(outcome));
        // The first backup took the plain name for this second, hence the "(2)".
        EXPECT_EQ(std::get<library::BackupWritten>(outcome).file_name, "2025-03-09 17.04.31 (2).json");
    }
}

// A library of two tones in a category the first uses, backed up once; then either the
// library or the file is changed and the library backed up again.
struct NewestBackupCase {
    const char* name;
    // Gets the text of the file just written. Either edit may be left empty, and the test calls
    // only those that are set.
    std::function<void(std::string& file)> edit_file;
    std::function<void(LibraryDocument& library)> edit_library;
    bool unchanged;
};

// Changes the first match only. A missing match fails the test, so a change in the writer's layout
// cannot turn a case into one that edits nothing.
void replace(std::string& text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// An edit that writes the file's "exportedAt" value as `written`.
std::function<void(std::string&)> exported_at(std::string written) {
    // The text goes in raw, quotes included, which lets a case put a bare number or a JSON escape
    // in that place.
    return [written](std::string& file) {
        replace(file, R"("exportedAt": "2025-03-09T17:04:31Z")", "\"exportedAt\": " + written);
    };
}

const NewestBackupCase newest_backup_cases[] = {
    {"AsWritten", {}, {}, true},
    {"ExportedAtAnotherTime", exported_at(R"("2031-01-01T00:00:00Z")"), {}, true},
    {"ExportedAtWithSpaceAround", exported_at(R"(" 2025-03-09T17:04:31Z ")"), {}, true},
    {"ExportedAtWithEscapedTab", exported_at(R"("\t2025-03-09T17:04:31Z")"), {}, true},
    {"ExportedAtWithFraction", exported_at(R"("2025-03-09T17:04:31.25Z")"), {}, true},
    {"ExportedAtWithEscapedDigit", exported_at(R"("\u0032025-03-09T17:04:31Z")"), {}, false},
    {"ExportedAtNoTime", exported_at(R"("yesterday")"), {}, false},
    {"ExportedAtNumber", exported_at("1741539871"), {}, false},
    {"ExportedAtTwice",
     [](std::string& f) {
         // Both copies hold the same valid time, so the repeated key alone sets this file apart
         // from the one written.
         replace(f, R"("exportedAt": "2025-03-09T17:04:31Z",)",
                 "\"exportedAt\": \"2025-03-09T17:04:31Z\",\n  \"exportedAt\": \"2025-03-09T17:04:31Z\",");
     },
     {},
     false},
    {"VersionTwo", [](std::string& f) { replace(f, R"("version": 1)", R"("version": 2)"); }, {}, false},
    {"VersionAsFloat", [](std::string& f) { replace(f, R"("version": 1)", R"("version": 1.0)"); }, {}, false},
    {"LineEndAfterTheLastBrace", [](std::string& f) { f += "\n"; }, {}, false},
    {"LastByteCut", [](std::string& f) { f.pop_back(); }, {}, false},
    {"Empty", [](std::string& f) { f.clear(); }, {}, false},
    {"OneByteOfANameChanged",
     [](std::string& f) { replace(f, R"("name": "One")", R"("name": "Onf")"); },
     {},
     false},
    {"TonesInAnotherOrder",
     [](std::string& f) {
         // Parsing and writing again keeps the writer's own layout, so the one difference is t2
         // standing before t1, which a backup sorted by id would not have.
         auto document = library::parse_transfer_document(f);
         ASSERT_TRUE(document.has_value());
         std::swap(document->tones[0], document->tones[1]);
         f = library::write_transfer_document(*document);
     },
     {},
     false},
    {"ReIndented", [](std::string& f) { replace(f, "\n    {", "\n     {"); }, {}, false},
    {"ToneNameChanged", {}, [](LibraryDocument& l) { l.tones.edit(0).name = "Onf"; }, false},
    {"CategoryIconChanged", {}, [](LibraryDocument& l) { l.categories[0].icon_name = "star"; }, false},
    {"UsedCategoryRenamed", {}, [](LibraryDocument& l) { l.categories[0].name = "Rock!"; }, false},
    {"CategoryAdded",
     {},
     [](LibraryDocument& l) {
         // No tone uses this category; a backup carries unused ones too, so adding it calls for a
         // new file.
         l.categories.push_back({"c9", "New", "i", "red", 1.0});
     },
     false},
    {"CategoryTimeChanged", {}, [](LibraryDocument& l) { l.categories[0].created_at = 99.0; }, true},
    {"TonesReordered",
     {},
     [](LibraryDocument& l) {
         // Copied before the erase removes it, then put at the end. The library now lists t2
         // before t1, and sorting by id gives the same bytes as before.
         UserTone first = l.tones[0];
         l.tones.erase_if([&](const UserTone& t) { return t.id == first.id; });
         l.tones.push_back(std::move(first));
     },
     true},
    {"AmpCategoryChanged", {}, [](LibraryDocument& l) { l.tones.edit(1).amp_category = "clean"; }, true},
    {"FavoriteChanged", {}, [](LibraryDocument& l) { l.tones.edit(1).is_favorited = true; }, false},
    {"ParameterChanged",
     {},
     [](LibraryDocument& l) { l.tones.edit(1).payload.sigpath[6].params[0].value = 0.25f; },
     false},
};

class NewestBackupTest : public BackupTest, public ::testing::WithParamInterface<NewestBackupCase> {
  protected:
    static LibraryDocument library() {
        LibraryDocument document;
        // The second category is named "exportedAt", so the word also stands in the file as a
        // value. Looking for the bare word could mistake it for the field whose value may differ.
        document.categories = {{"c1", "Rock", "r.fill", "red", 6.0},
                               {"c2", "exportedAt", "b.fill", "blue", 5.0}};
        UserTone one = tone("t1", "One");
        one.category_id = "c1";
        one.cloud_id = "cloud-1";
        one.cloud_updated_at = march_9;
        document.tones = {one, tone("t2", "Two")};
        return document;
    }
};

// Backs up once, applies the case's edit to the file or to the library, and backs up again. The
// second outcome alone tells whether the first file still counted as current.
TEST_P(NewestBackupTest, IsTheLibraryOnlyWhenItsBytesAreWhatTheLibraryWrites) {
    InZone utc("UTC");
    LibraryDocument document = library();
    open(document);
    const std::string first = written_name(back_up());
    if (GetParam().edit_file) {
        std::string text = read_file(dir() / first);
        GetParam().edit_file(text);
        // Written back under the same name, so the edited file is still the one the next backup is
        // compared with.
        write_file(dir() / first, text);
    }
    if (GetParam().edit_library) {
        GetParam().edit_library(document);
        // The edit changed only this copy, so it is opened again before the next backup.
        open(document);
    }
    expect_second_backup(back_up(), GetParam().unchanged);
}

// GoogleTest accepts letters, digits and underscores in these names and wants each one once, which
// binds the name of a new case.
INSTANTIATE_TEST_SUITE_P(Cases, NewestBackupTest, ::testing::ValuesIn(newest_backup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A library whose backup would not read back is backed up anew every time, as its
// newest backup is never a valid document; times far out that do read back are fine.
struct EdgeLibraryCase {
    const char* name;
    std::function<void(LibraryDocument& library)> edit;
    bool unchanged;
};

// The time -62167219200 is the first second of year 0, and one second less falls before it and no
// longer reads back. At the other end 253402300800 is the start of year 10000, and even infinity
// is expected to read back. The broken texts differ in kind: "\xC3" lacks its second byte,
// "\xED\xA0\x80" encodes a surrogate, "\xFF" never occurs in UTF-8 and "\xC0\x80" is an overlong
// form.
const EdgeLibraryCase edge_library_cases[] = {
    {"YearZero", [](LibraryDocument& l) { l.tones.edit(0).created_at = -62167219200.0; }, true},
    {"YearTenThousand", [](LibraryDocument& l) { l.tones.edit(0).updated_at = 253402300800.0; }, true},
    {"LatestTime", [](LibraryDocument& l) { l.tones.edit(0).updated_at = INFINITY; }, true},
    {"CreatedBeforeYearZero", [](LibraryDocument& l) { l.tones.edit(0).created_at = -62167219201.0; }, false},
    {"UpdatedFarBack", [](LibraryDocument& l) { l.tones.edit(0).updated_at = -1e18; }, false},
    {"CloudUpdatedBeforeYearZero",
     [](LibraryDocument& l) {
         // Needed for the case to work: without a cloud id the cloud time is left out of the
         // backup, and the bad time would never reach the file.
         l.tones.edit(0).cloud_id = "c";
         l.tones.edit(0).cloud_updated_at = -1e12;
     },
     false},
    {"InvalidUtf8InAName", [](LibraryDocument& l) { l.tones.edit(0).name = "Tw\xC3"; }, false},
    {"EncodedSurrogateInAMetaName",
     [](LibraryDocument& l) { l.tones.edit(0).payload.meta.name = "\xED\xA0\x80"; }, false},
    {"InvalidUtf8InADspId", [](LibraryDocument& l) { l.tones.edit(0).payload.sigpath[2].dspId = "\xFF"; },
     false},
    {"InvalidUtf8InACategoryColor",
     [](LibraryDocument& l) {
         l.categories.push_back({"c", "C", "i", "\xC0\x80", 1.0});
     },
     false},
};

class EdgeLibraryTest : public BackupTest, public ::testing::WithParamInterface<EdgeLibraryCase> {};

TEST_P(EdgeLibraryTest, IsCurrentOnlyWhenItsBackupReadsBack) {
    InZone utc("UTC");
    LibraryDocument document;
    document.tones = {tone("t1", "One")};
    GetParam().edit(document);
    open(document);
    // The first backup is expected to be written even when it will not read back; the outcome of
    // the second shows the difference.
    written_name(back_up());
    expect_second_backup(back_up(), GetParam().unchanged);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeLibraryTest, ::testing::ValuesIn(edge_library_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The newest backup is read a piece at a time; where the pieces end changes nothing.
class PiecesTest : public BackupTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(PiecesTest, DecideAsTheWholeFile) {
    InZone utc("UTC");
    // Set before the first backup, so both comparisons below read the file in pieces of this size.
    files->piece_bytes = GetParam();
    LibraryDocument document;
    document.categories = {{"c1", "Rock", "r.fill", "red", 6.0}};
    document.tones = {tone("t1", "One"), tone("t2", "Two")};
    open(document);
    const std::string first = written_name(back_up());
    EXPECT_EQ(back_up(), library::BackupOutcome(library::BackupUnchanged{}));
    std::string text = read_file(dir() / first);
    // Turns the last "Two" into "Twp". The length stays the same and the change lies in the last
    // tone, so neither the file's size nor its opening pieces give it away.
    text[text.rfind("Two") + 2] = 'p';
    write_file(dir() / first, text);
    EXPECT_EQ(written_name(back_up()), "2025-03-09 17.04.31 (2).json");
}

// A size of 1 ends a piece after each byte, and the other small sizes move the cuts to different
// places within keys, numbers and the export time.
INSTANTIATE_TEST_SUITE_P(Sizes, PiecesTest, ::testing::Values(1, 2, 3, 5, 7, 13, 16, 17, 64, 4096));

}  // namespace
}  // namespace brindmoor::adapters::testing
