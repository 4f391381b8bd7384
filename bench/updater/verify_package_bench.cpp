// Verifying a 50 MiB "ED" package (key id, global signature, BLAKE2b-512 of the
// file read back, Ed25519 over the digest) against one BLAKE2b-512 pass over the
// same bytes in memory; the "ratio" counter is the first over the second,
// measured alternately in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "updater/minisign.hpp"
#include "updater/signature_check.hpp"
#include "updater/update_signing.hpp"

namespace {

using namespace brindmoor;

constexpr std::size_t kPackageBytes = std::size_t{50} << 20;

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A package file that exists only while the benchmark runs.
struct PackageFile {
    int fd;
    explicit PackageFile(const std::string& bytes) {
        char path[] = "/tmp/updater-bench-XXXXXX";
        fd = mkstemp(path);
        unlink(path);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    }
    ~PackageFile() { close(fd); }
};

void BM_VerifyPrehashedPackageAgainstBlake2b(benchmark::State& state) {
    std::string package(kPackageBytes, '\0');
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>((i * 2654435761u) >> 24);
    const test::UpdateSigningKey signer({1, 2, 3, 4, 5, 6, 7, 8});
    const auto key = updater::parse_public_key_file(signer.public_key_file());
    const auto signature = updater::parse_signature_file(signer.signature_file(package, "ED"));
    if (!key || !signature) std::abort();
    const PackageFile file(package);

    double verify_total = 0;
    double hash_total = 0;
    for (auto _ : state) {
        const double verify = seconds_of([&] {
            if (!updater::verify_package(file.fd, *key, *signature)) std::abort();
        });
        hash_total += seconds_of([&] { benchmark::DoNotOptimize(test::blake2b512(package)); });
        verify_total += verify;
        state.SetIterationTime(verify);
    }
    state.counters["blake2b_ms"] = hash_total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = verify_total / hash_total;
}
BENCHMARK(BM_VerifyPrehashedPackageAgainstBlake2b)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
