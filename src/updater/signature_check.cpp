/*
 * Decides whether a package, read through an open descriptor, was signed with the configured key.
 * verify_package compares the key ids, checks the global signature over the signature and its
 * trusted comment, and last checks the signature over the package's bytes or their digest. Both
 * checks go through ed25519_verify and both ways of getting the signed bytes through read_all, so
 * the file is read only once the cheaper checks have passed.
 */
#include "updater/signature_check.hpp"

#include <openssl/evp.h>
#include <unistd.h>

#include <memory>
#include <span>
#include <vector>

namespace brindmoor::updater {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

constexpr std::size_t kReadChunk = 1 << 20;

bool ed25519_verify(const Ed25519Key& key, std::span<const std::uint8_t> message, const Ed25519Signature& signature) {
    std::unique_ptr<EVP_PKEY, KeyFree> public_key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    DigestContext context(EVP_MD_CTX_new());
    if (!public_key || !context) return false;
    // Ed25519 does its own hashing, so OpenSSL wants a null digest here and the one-shot
    // EVP_DigestVerify below instead of update and final calls.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) return false;
    // Only 1 means verified; a mismatch gives 0 and other errors may be negative, which a plain
    // truth test would accept.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

// Reads the whole file from its start, handing each chunk on; false on a read error.
template <typename Consume>
bool read_all(int fd, Consume&& consume) {
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kReadChunk]);
    off_t offset = 0;
    for (;;) {
        // pread takes its own offset and ignores the descriptor's position, so reading starts at
        // byte 0 wherever earlier use left it. A short read is no error, as the offset moves on by
        // what was got.
        const ssize_t got = pread(fd, buffer.get(), kReadChunk, offset);
        if (got < 0) return false;
        if (got == 0) return true;
        if (!consume(std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(got)))) return false;
        offset += got;
    }
}

std::expected<std::vector<std::uint8_t>, std::string> blake2b512_of(int fd) {
    DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1) {
        return std::unexpected("BLAKE2b-512 is not available");
    }
    const bool read = read_all(fd, [&](std::span<const std::uint8_t> chunk) {
        return EVP_DigestUpdate(context.get(), chunk.data(), chunk.size()) == 1;
    });
    if (!read) return std::unexpected("the package could not be read back");
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return std::unexpected("BLAKE2b-512 failed");
    // The buffer has room for the largest digest, while BLAKE2b-512 fills 64 bytes. The vector
    // must shrink to that, because its size becomes the length of the message verified.
    digest.resize(length);
    return digest;
}

std::expected<std::vector<std::uint8_t>, std::string> contents_of(int fd) {
    std::vector<std::uint8_t> contents;
    if (!read_all(fd, [&](std::span<const std::uint8_t> chunk) {
            contents.insert(contents.end(), chunk.begin(), chunk.end());
            return true;
        })) {
        return std::unexpected("the package could not be read back");
    }
    return contents;
}

}  // namespace

std::expected<void, std::string> verify_package(int fd, const PublicKey& key, const PackageSignature& signature) {
    if (signature.key_id != key.key_id) return std::unexpected("the package was signed with another key");

    // The signed message is the signature's bytes followed directly by the comment's; another
    // order or a separator would make the check fail.
    std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
    global_message.insert(global_message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (!ed25519_verify(key.key, global_message, signature.global_signature)) {
        return std::unexpected("the trusted comment's signature does not verify");
    }

    auto signed_bytes = signature.content == SignedContent::blake2b_digest ? blake2b512_of(fd) : contents_of(fd);
    if (!signed_bytes) return std::unexpected(signed_bytes.error());
    if (!ed25519_verify(key.key, *signed_bytes, signature.signature)) {
        return std::unexpected("the package's signature does not verify");
    }
    return {};
}

}  // namespace brindmoor::updater
