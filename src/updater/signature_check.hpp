#pragma once

// Checks a package file against the update key: same key id, the signature over
// the file (or its BLAKE2b-512 digest), and the global signature over the
// signature and its trusted comment.

#include <cstdio>
#include <expected>
#include <string>

#include "updater/minisign.hpp"

namespace brindmoor::updater {

// Reads the open file from its start. The error is a technical text for the log.
std::expected<void, std::string> verify_package(int fd, const PublicKey& key, const PackageSignature& signature);

}  // namespace brindmoor::updater
