// Runs a program against a simulated amp: a private system bus with the fake BlueZ,
// one powered adapter and one amp behind it, then PROGRAM with its arguments, whose
// exit status this returns. Test tooling only.
//
//   simulated_amp_host PROGRAM [ARGUMENT...]

#include <csignal>
#include <cstdio>
#include <exception>

#include <sys/wait.h>
#include <unistd.h>

#include "support/fake_bluez/amp_on_fake_bluez.hpp"
#include "support/fake_bluez/fake_bluez.hpp"

namespace {

using namespace brindmoor;

constexpr const char* kAmpAddress = "0A:1B:2C:3D:4E:5F";
constexpr const char* kAmpService = "0000ffc0-0000-1000-8000-00805f9b34fb";

// The tone the amp holds when the program first connects.
durud::DurudTonePayload starting_tone() {
    durud::DurudTonePayload tone;
    tone.bpm = 96.0f;
    tone.meta = durud::Meta{"Simulated Crunch", "", "The simulated amp's tone", "1.0", "simulated-crunch"};
    for (const char* dsp_id : {"bias.noisegate", "BlueComp", "KlonCentaurSilver", "Plexi", "GuitarEQ6",
                               "DelayRe201", "bias.reverb"}) {
        durud::Effect effect{true, dsp_id, {}};
        for (std::int32_t index = 0; index < 5; ++index) {
            effect.params.push_back(durud::Param{index, 0.2f * static_cast<float>(index)});
        }
        tone.sigpath.push_back(std::move(effect));
    }
    return tone;
}

int run(char** program) {
    const pid_t child = fork();
    if (child < 0) {
        std::perror("simulated_amp_host: fork");
        return 1;
    }
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        execvp(program[0], program);
        std::perror("simulated_amp_host: cannot start the program");
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    // Ctrl-C reaches the program too; the bus is torn down once it has ended.
    signal(SIGINT, SIG_IGN);
    try {
        testing::FakeBluez bluez;
        bluez.add_adapter("hci0");
        const std::string device = bluez.add_amp("hci0", kAmpAddress, "Durud 40", {kAmpService});
        testing::AmpOnFakeBluez amp(bluez, device, starting_tone());
        std::fprintf(stderr, "simulated amp \"Durud 40\" (%s) on the private system bus %s\n", kAmpAddress,
                     bluez.address().c_str());
        return run(argv + 1);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "simulated_amp_host: %s\n", failure.what());
        return 1;
    }
}
