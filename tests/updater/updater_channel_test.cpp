/*
 * Runs the updater end to end against a loopback HTTP server that plays the release channel, with
 * a real HTTP client and a program file in a temporary folder. A test describes a release, `offer`
 * signs it and puts it on the server, and the updater then checks and installs. The check has to
 * come first, because an install acts on what the last check found. Refusal cases each spoil a
 * good release or the settings, then require the program file to be unchanged and alone in its
 * folder.
 */
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "adapters/http/curl_http_client.hpp"
#include "support/http/loopback_http_server.hpp"
#include "updater/update_signing.hpp"
#include "updater/updater.hpp"

namespace brindmoor::updater {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using test::RecordedRequest;
using test::ScriptedResponse;

// The initializer runs for its side effect before main starts the tests, so a proxy set in the
// environment cannot divert the loopback requests. The variable itself is not read.
[[maybe_unused]] const bool loopback_without_proxy = ::setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

constexpr std::array<std::uint8_t, 8> kKeyId{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
const std::string kOldProgram = "#!/bin/sh\necho 1.3.1\n";
// The padding makes the package long enough for a case to change byte 100, which lies among the x
// characters after the 21 bytes of script.
const std::string kNewProgram = "#!/bin/sh\necho 1.4.0\n" + std::string(4096, 'x');

template <typename T>
T run(asio::awaitable<T> task) {
    // Each call has its own context, and run() returns once the task has finished, so get() does
    // not block. It rethrows an exception that left the task. State that must last between calls
    // has to live in the updater, not in the loop.
    asio::io_context context;
    auto answer = asio::co_spawn(context, std::move(task), asio::use_future);
    context.run();
    return answer.get();
}

// A missing file reads as an empty string, so comparing with a program's text also fails when the
// file is gone.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the fake channel offers; each case changes one thing of a good release.
struct Release {
    // Goes into the manifest and the default package address only. The trusted comment names its
    // version separately, so changing one of them makes the two disagree.
    std::string version = "1.4.0";
    std::string package = kNewProgram;
    std::string algorithm = "ED";
    // The bytes the signature covers, when not the package.
    std::optional<std::string> signed_package{};
    // Signed with the package; names the version the package is.
    std::string trusted_comment = "timestamp:1700000000\tfile:brindmoor\tversion:1.4.0";
    // Applied to the finished signature file.
    std::function<void(std::string&)> tamper_signature = [](std::string&) {};
    // When unset, the manifest points to the package on the fixture's own server.
    std::optional<std::string> url{};
};

// Each test gets a new server, key and folder. `folder` must be declared before `program`, whose
// initializer uses it. The process id and test name keep parallel runs apart.
struct ChannelFixture : testing::Test {
    test::LoopbackHttpServer server;
    adapters::CurlHttpClient http{adapters::HttpClientSettings{.timeout = std::chrono::seconds(10)}};
    test::UpdateSigningKey key{kKeyId};
    fs::path folder = fs::temp_directory_path() / ("updater-test-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path program = folder / "brindmoor";

    void SetUp() override {
        // Names of parameterized tests contain a slash, so the path can have a missing parent
        // folder that must be created too.
        fs::create_directories(folder);
        std::ofstream(program, std::ios::binary) << kOldProgram;
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Settings under which a good release installs; refusal cases edit a copy. The limit is 1 MiB,
    // which the oversized case passes by appending that many bytes to a package that is signed at
    // its full size.
    UpdaterOptions options() {
        return UpdaterOptions{.endpoint = server.base_url() + "/releases/latest.json",
                              .public_key = key.configured_key(),
                              .current_version = "1.3.1",
                              .program = program,
                              .allow_loopback_http = true,
                              .package_limit = 1 << 20};
    }

    // Can be called again to replace the release. The signature is made first, then tampered with,
    // then encoded into the manifest, so the tampering is not covered by a new signature. Values
    // are joined into the JSON without escaping and so must not contain quotes or backslashes.
    void offer(const Release& release) {
        std::string signature = key.signature_file(release.signed_package.value_or(release.package),
                                                   release.algorithm, release.trusted_comment);
        release.tamper_signature(signature);
        const std::string manifest = "{\"version\":\"" + release.version +
                                     "\",\"notes\":\"Faster tones\",\"date\":\"2026-12-01T10:00:00Z\",\"url\":\"" +
                                     release.url.value_or(server.base_url() + "/packages/brindmoor-" +
                                                          release.version) +
                                     "\",\"signature\":\"" + test::base64(signature) + "\"}";
        // The handler owns copies of the manifest and the package, since it outlives the release
        // passed in, often a temporary.
        server.set_handler([manifest, package = release.package](const RecordedRequest& request) {
            if (request.target == "/releases/latest.json") return ScriptedResponse{.body = manifest};
            if (request.target.starts_with("/packages/")) return ScriptedResponse{.body = package};
            return ScriptedResponse{.status = 404};
        });
    }

    std::vector<fs::path> folder_contents() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }

    void expect_program_unchanged() {
        EXPECT_EQ(read_file(program), kOldProgram);
        // Directory order is unspecified, but with a single expected entry it does not matter.
        EXPECT_EQ(folder_contents(), std::vector<fs::path>{"brindmoor"}) << "no temporary file is left";
    }
};

// Flips one character of the signature file's line `line` at `offset` within it.
std::function<void(std::string&)> flip_in_line(int line, std::size_t offset) {
    return [line, offset](std::string& file) {
        std::size_t start = 0;
        // Lines count from 0; each pass moves `start` just behind the next newline. The file must
        // have that many lines, and the offset must not reach the line's end.
        for (int i = 0; i < line; ++i) start = file.find('\n', start) + 1;
        char& c = file[start + offset];
        c = c == 'A' ? 'B' : 'A';
    };
}

TEST_F(ChannelFixture, CheckAnswersTheLaterVersionWithoutItsAddress) {
    offer({});
    Updater updater(options(), http);
    const auto found = run(updater.check());
    // The outer result tells whether the check worked, the inner one whether it found a later
    // version; both must hold before the fields are read.
    ASSERT_TRUE(found) << found.error();
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->version, "1.4.0");
    EXPECT_EQ((*found)->current_version, "1.3.1");
    EXPECT_EQ((*found)->notes, "Faster tones");
    EXPECT_EQ((*found)->date, "2026-12-01T10:00:00Z");
}

struct GoodCase {
    const char* name;
    const char* algorithm;
};

class GoodPackage : public ChannelFixture, public testing::WithParamInterface<GoodCase> {};

TEST_P(GoodPackage, InstallsAnExecutableProgramInPlace) {
    offer({.algorithm = GetParam().algorithm});
    Updater updater(options(), http);
    // Required before the install, which would otherwise have no release to act on.
    ASSERT_TRUE(run(updater.check()));
    const auto installed = run(updater.download_and_install());
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(read_file(program), kNewProgram);
    // The content alone is not enough: the installed file must be executable by its owner, or the
    // program could not start again.
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(folder_contents(), std::vector<fs::path>{"brindmoor"});
}

INSTANTIATE_TEST_SUITE_P(BothSignatureKinds, GoodPackage,
                         testing::Values(GoodCase{"Prehashed", "ED"}, GoodCase{"WholeFile", "Ed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// `change` runs before the release is signed and before the updater is built, so it can alter
// either side. `name` becomes the test's suffix and may hold only letters, digits and underscores.
struct RefusedCase {
    const char* name;
    std::function<void(Release&, UpdaterOptions&)> change;
};

class RefusedPackage : public ChannelFixture, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPackage, LeavesTheProgramAsItWas) {
    Release release;
    UpdaterOptions settings = options();
    GetParam().change(release, settings);
    offer(release);
    Updater updater(settings, http);
    // The outcome is not asserted because cases stop at different points: an earlier version is no
    // update at all, while a wrong signature matters only once the package is installed. The
    // install must fail with the same message in every case.
    const auto found = run(updater.check());
    const auto installed = run(updater.download_and_install());
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), kInstallFailed);
    expect_program_unchanged();
    (void)found;
}

// Line 1 of a signature file holds "Ed"/"ED" (2 bytes), the key id (8), the signature (64), in Base64:
// characters 4 to 13 hold the key id bytes.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedPackage,
    testing::Values(
        RefusedCase{"WrongKeyId",
                    [](Release& r, UpdaterOptions&) { r.tamper_signature = flip_in_line(1, 5); }},
        RefusedCase{"ChangedPackageByte",
                    [](Release& r, UpdaterOptions&) {
                        // The copy must be taken before the flip, or the signature would cover the
                        // changed package. The flip turns an 'x' into a 'y', leaving the length as
                        // it was.
                        r.signed_package = r.package;
                        r.package[100] ^= 1;
                    }},
        RefusedCase{"ChangedTrustedCommentByte",
                    [](Release& r, UpdaterOptions&) { r.tamper_signature = flip_in_line(2, 20); }},
        RefusedCase{"AnotherFilesSignature",
                    [](Release& r, UpdaterOptions&) { r.signed_package = std::string("another file"); }},
        RefusedCase{"AnotherFilesWholeFileSignature",
                    [](Release& r, UpdaterOptions&) {
                        // "Ed" signs the bytes directly, so this takes the path without the
                        // digest.
                        r.algorithm = "Ed";
                        r.signed_package = std::string("another file");
                    }},
        RefusedCase{"EmptyConfiguredKey", [](Release&, UpdaterOptions& o) { o.public_key.clear(); }},
        RefusedCase{"OlderSignedReleaseUnderALaterVersion",
                    [](Release& r, UpdaterOptions&) {
                        // Both signatures are genuine and 9.9.9 is later than 1.3.1. The refusal
                        // rests on the signed comment, which names 1.2.0.
                        r.version = "9.9.9";
                        r.trusted_comment = "timestamp:1600000000\tfile:brindmoor\tversion:1.2.0";
                    }},
        RefusedCase{"SignatureForAnotherVersion",
                    [](Release& r, UpdaterOptions&) {
                        // 1.4.1 is also later than the running version, but the manifest says
                        // 1.4.0 and the two must be equal.
                        r.trusted_comment = "timestamp:1700000000\tfile:brindmoor\tversion:1.4.1";
                    }},
        RefusedCase{
            "SignatureNamingNoVersion",
            [](Release& r, UpdaterOptions&) { r.trusted_comment = "timestamp:1700000000\tfile:brindmoor"; }},
        RefusedCase{"SameVersion", [](Release& r, UpdaterOptions&) { r.version = "1.3.1"; }},
        RefusedCase{"EarlierVersion", [](Release& r, UpdaterOptions&) { r.version = "1.2.9"; }},
        RefusedCase{"HttpOffLoopback",
                    [](Release& r, UpdaterOptions&) { r.url = "http://updates.example.com/brindmoor"; }},
        RefusedCase{"LoopbackHttpOutsideTestBuilds",
                    [](Release&, UpdaterOptions& o) { o.allow_loopback_http = false; }},
        RefusedCase{"OversizedPackage",
                    [](Release& r, UpdaterOptions&) { r.package += std::string(1 << 20, 'y'); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The second check succeeds without finding an update, and that must clear the 1.4.0 found by the
// first one. Otherwise the install would use a release that the channel no longer offers.
TEST_F(ChannelFixture, InstallsOnlyWhatTheLastCheckFound) {
    offer({});
    Updater updater(options(), http);
    ASSERT_FALSE(run(updater.download_and_install())) << "nothing was checked yet";
    ASSERT_TRUE(run(updater.check()));
    offer({.version = "1.3.1"});
    ASSERT_TRUE(run(updater.check()));
    ASSERT_FALSE(run(updater.download_and_install())) << "the last check found nothing";
    expect_program_unchanged();
}

TEST_F(ChannelFixture, CheckFailsForAMissingOrUnreadableManifest) {
    Updater updater(options(), http);
    // The bodies fail at successive stages: not JSON, all fields present but a version that is not
    // a number, and a good version without address or signature. Each must count as a failed
    // check, not as "no update".
    for (const auto& body : {std::string("not json"), std::string("{\"version\":\"next\",\"url\":\"u\",\"signature\":\"s\"}"),
                             std::string("{\"version\":\"1.4.0\"}")}) {
        server.set_handler([body](const RecordedRequest&) { return ScriptedResponse{.body = body}; });
        const auto found = run(updater.check());
        ASSERT_FALSE(found) << body;
        EXPECT_EQ(found.error(), kCheckFailed);
    }
    // An HTTP error must fail the check as well.
    server.set_handler([](const RecordedRequest&) { return ScriptedResponse{.status = 404}; });
    EXPECT_FALSE(run(updater.check()));
}

}  // namespace
}  // namespace brindmoor::updater
