/*
 * Checks the updater's rules through tables of inputs and expected answers: which version counts
 * as later, which trusted comment permits an install, which addresses may be fetched, and how
 * Base64, key and signature texts are read. The rule functions are called directly, with no server
 * and no program file. The minisign tests take their input from a signer whose key is generated
 * afresh, so they compare key ids, signature kinds and comments rather than fixed signature bytes.
 */
#include <gtest/gtest.h>

#include "updater/base64.hpp"
#include "updater/minisign.hpp"
#include "updater/signed_version.hpp"
#include "updater/update_address.hpp"
#include "updater/update_signing.hpp"
#include "updater/version_order.hpp"

namespace brindmoor::updater {
namespace {

// `later` has three outcomes. An empty optional stands for a version that cannot be read and does
// not compare equal to false, so malformed text cannot pass as merely "not later".
struct VersionCase {
    const char* candidate;
    const char* current;
    std::optional<bool> later;
};

TEST(VersionOrder, ComparesNumbersNotText) {
    const VersionCase cases[] = {
        {"1.3.2", "1.3.1", true},  {"1.3.1", "1.3.1", false}, {"1.2.9", "1.3.1", false},
        {"1.10.0", "1.9.9", true}, {"2", "1.3.1", true},      {"1.3", "1.3.0", false},
        {"1.3.0.1", "1.3", true},  {"1.3.x", "1.3.1", std::nullopt}, {"", "1.3.1", std::nullopt},
        {"1..3", "1.3.1", std::nullopt}, {"v1.4.0", "1.3.1", std::nullopt}, {"1.4.0-beta", "1.3.1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_later_version(c.candidate, c.current), c.later) << c.candidate << " vs " << c.current;
    }
}

struct SignedVersionCase {
    const char* trusted_comment;
    const char* manifest_version;
    bool installable;
};

// The running version is 1.3.1 in every row. The version field must stand between tabs or the ends
// of the comment, occur once and equal the manifest's text exactly, so "1.4" and a trailing space
// both fail against "1.4.0". The 1.3.1 row matches its manifest and is refused only because it is
// not later.
TEST(SignedVersion, MustNameTheManifestsVersionWhichMustBeLater) {
    const SignedVersionCase cases[] = {
        {"timestamp:1700000000\tfile:brindmoor\tversion:1.4.0", "1.4.0", true},
        {"version:1.4.0", "1.4.0", true},
        {"version:1.4.0\ttimestamp:1700000000", "1.4.0", true},
        {"timestamp:1700000000\tfile:brindmoor\tversion:1.2.0", "9.9.9", false},
        {"timestamp:1700000000\tfile:brindmoor", "1.4.0", false},
        {"timestamp:1700000000\tfile:brindmoor-version:1.4.0", "1.4.0", false},
        {"version:1.4.0\tversion:1.4.0", "1.4.0", false},
        {"version:1.4", "1.4.0", false},
        {"version:1.4.0 ", "1.4.0", false},
        {"version:1.3.1", "1.3.1", false},
        {"version:1.2.0", "1.2.0", false},
        {"version:", "", false},
    };
    for (const auto& c : cases) {
        const auto checked = check_signed_version(c.trusted_comment, c.manifest_version, "1.3.1");
        EXPECT_EQ(checked.has_value(), c.installable) << c.trusted_comment << " for " << c.manifest_version;
        // A refusal must also say why; an empty error text fails the test.
        if (!checked) {
            EXPECT_FALSE(checked.error().empty());
        }
    }
}

struct AddressCase {
    const char* url;
    bool allow_loopback_http;
    bool allowed;
};

TEST(UpdateAddress, HttpsAnywhereAndHttpOnlyToLoopbackInTestBuilds) {
    const AddressCase cases[] = {
        {"https://updates.example.com/releases/latest.json", false, true},
        {"http://127.0.0.1:8080/latest.json", false, false},
        {"http://127.0.0.1:8080/latest.json", true, true},
        {"http://localhost/latest.json", true, true},
        {"http://[::1]:9000/latest.json", true, true},
        {"http://example.com/latest.json", true, false},
        {"http://127.0.0.1.example.com/latest.json", true, false},
        {"http://127.0.0.1@example.com/latest.json", true, false},
        {"https://user@updates.example.com/latest.json", false, false},
        {"ftp://updates.example.com/latest.json", true, false},
        {"HTTPS://updates.example.com/latest.json", false, false},
        {"https:///latest.json", false, false},
        {"https://updates.example.com/a b", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_allowed_update_address(c.url, c.allow_loopback_http), c.allowed) << c.url;
    }
}

TEST(Base64, DecodesOnlyPaddedStandardText) {
    // R, W and Q carry 17, 22 and 16; their 18 bits give 0x45 0x64, "Ed", and the last two bits
    // are dropped.
    EXPECT_EQ(decode_base64("RWQ="), "Ed");
    EXPECT_EQ(decode_base64("RUQx"), "ED1");
    // Empty text decodes to an empty string, which is distinct from the empty optional that the
    // malformed texts below must give.
    EXPECT_EQ(decode_base64(""), "");
    for (const char* bad : {"RWQ", "RW=Q", "RWQ=\n", "R WQ", "RW-_", "====", "RWQ=RWQ="}) {
        EXPECT_EQ(decode_base64(bad), std::nullopt) << bad;
    }
}

TEST(Minisign, ReadsTheKeyIdOfTheConfiguredKey) {
    const test::UpdateSigningKey signer({1, 2, 3, 4, 5, 6, 7, 8});
    const auto key = decode_configured_key(signer.configured_key());
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key->key_id, (KeyId{1, 2, 3, 4, 5, 6, 7, 8}));
    // 39 characters of comment, 16 hex digits, a newline, 56 Base64 characters and a newline make
    // 113 bytes, which encode to 4 * 38 = 152.
    EXPECT_EQ(signer.configured_key().size(), 152u);
}

TEST(Minisign, RefusesKeysThatAreNotPublicKeyFiles) {
    const test::UpdateSigningKey signer({1, 2, 3, 4, 5, 6, 7, 8});
    const std::string file = signer.public_key_file();
    const std::string second_line = file.substr(file.find('\n') + 1);
    // The key line without its comment line is refused, as is a payload of 10 bytes, which has
    // room for the algorithm and key id but no key. A third line spoils an otherwise good file.
    for (const std::string& bad : {std::string(), std::string("not base64!"), test::base64(second_line),
                                   test::base64("untrusted comment: x\n" + test::base64("Ed12345678") + "\n"),
                                   test::base64(file + "extra line\n")}) {
        EXPECT_FALSE(decode_configured_key(bad)) << bad;
    }
}

TEST(Minisign, ReadsBothSignatureKindsAndTheTrustedComment) {
    const test::UpdateSigningKey signer({8, 7, 6, 5, 4, 3, 2, 1});
    for (const auto& [algorithm, content] :
         {std::pair{"ED", SignedContent::blake2b_digest}, std::pair{"Ed", SignedContent::file}}) {
        const auto signature = parse_signature_file(signer.signature_file("package", algorithm, "file:brindmoor"));
        ASSERT_TRUE(signature) << signature.error();
        EXPECT_EQ(signature->content, content);
        EXPECT_EQ(signature->key_id, (KeyId{8, 7, 6, 5, 4, 3, 2, 1}));
        EXPECT_EQ(signature->trusted_comment, "file:brindmoor");
    }
    // The signer writes whatever algorithm it is given, so this file is well formed except for its
    // unknown two-letter kind.
    EXPECT_FALSE(parse_signature_file(signer.signature_file("package", "EX")));
    EXPECT_FALSE(parse_signature_file("untrusted comment: x\n"));
}

}  // namespace
}  // namespace brindmoor::updater
