/*
 * Runs a private D-Bus daemon in a temporary folder and lets it start a python-dbusmock process
 * that owns org.bluez. The constructor writes the bus files, points the system bus address at the
 * new socket, forks the daemon and waits until it listens. After that the methods are thin
 * synchronous calls over one control connection, mostly to the mock's own interface, to shape the
 * adapters and devices or to read what was recorded. The destructor stops the mock, then the
 * daemon, and removes the folder.
 */
#include "support/fake_bluez/fake_bluez.hpp"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

namespace brindmoor::testing {
namespace {

const std::string mock_interface = "org.bluez.Mock";

// The bus listens on a socket inside the folder and looks for startable services only in its
// services subfolder. The policy lets any client own any name, which the mock needs to claim
// org.bluez.
std::string daemon_config(const std::filesystem::path& folder) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" + (folder / "bus").string() + "</listen>\n"
           "  <servicedir>" + (folder / "services").string() + "</servicedir>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// With this file the bus starts the mock by itself on the first message to org.bluez. The --system
// option makes the mock connect through DBUS_SYSTEM_BUS_ADDRESS, which the constructor points at
// the private bus.
std::string service_file() {
    return std::string("[D-BUS Service]\nName=org.bluez\nExec=/usr/bin/python3 -m dbusmock --system --template ") +
           FAKE_BLUEZ_TEMPLATE + "\n";
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

FakeBluez::FakeBluez() {
    char pattern[] = "/tmp/brindmoor-fake-bluez-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for the fake bus");
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "services");
    // Both files must exist before the daemon is started, as it reads its configuration on
    // startup.
    write_file(folder_ / "bus.conf", daemon_config(folder_));
    write_file(folder_ / "services" / "org.bluez.service", service_file());

    address_ = "unix:path=" + (folder_ / "bus").string();
    // The daemon, the mock it starts and the code under test all find the bus here.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);

    // Only the writing end goes to the daemon, which prints its address there.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || fcntl(ready[1], F_SETFD, 0) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    // Named locals, because argv only points into these strings and they must live until the exec.
    const std::string config = "--config-file=" + (folder_ / "bus.conf").string();
    const std::string print_address = "--print-address=" + std::to_string(ready[1]);
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(config.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>(print_address.c_str()), nullptr};
    daemon_ = fork();
    if (daemon_ == 0) {
        // The bus (and the mock it starts, which exits with it) must not outlive the test.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Only standard output is silenced; the daemon's error messages still reach the test's
        // log.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
        execvp("dbus-daemon", argv);
        // Reached only when the exec failed. _exit skips the exit handlers and stream buffers
        // inherited from the test process, which exit would run and flush a second time.
        _exit(127);
    }
    // The parent must drop its own writing end. Otherwise the read below would never see the end
    // of the pipe, and a daemon that died early would hang the test.
    close(ready[1]);
    if (daemon_ < 0) {
        close(ready[0]);
        throw std::runtime_error("cannot start dbus-daemon");
    }
    // The daemon prints its address once it listens: a blocking read, no polling.
    char buffer[256];
    const ssize_t got = read(ready[0], buffer, sizeof buffer);
    close(ready[0]);
    // Zero means the pipe was closed without an address, for example because dbus-daemon is not
    // installed and the child exited with 127.
    if (got <= 0) throw std::runtime_error("dbus-daemon did not start");
    control_ = sdbus::createSessionBusConnectionWithAddress(address_);
}

// The order matters: stop_bluez() still needs the control connection and a running bus, the
// connection is closed before the daemon goes, and waitpid makes sure the daemon has ended before
// its folder is deleted.
FakeBluez::~FakeBluez() {
    try {
        stop_bluez();
    } catch (...) {
        // Nothing was started.
    }
    control_.reset();
    if (daemon_ > 0) {
        kill(daemon_, SIGTERM);
        waitpid(daemon_, nullptr, 0);
    }
    // The overload with an error code reports a failed removal there, so nothing is thrown from
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

namespace {

// The proxy borrows the connection and does not own it, so it must not outlive control_. A
// temporary one per call is enough, as no signals are received through it.
std::unique_ptr<sdbus::IProxy> mock(sdbus::IConnection& connection) {
    return sdbus::createProxy(connection, "org.bluez", "/");
}

}  // namespace

std::string FakeBluez::add_adapter(const std::string& name) {
    std::string path;
    // The first call to org.bluez may also have to wait while the bus starts the Python process,
    // hence the generous timeout.
    mock(*control_)->callMethod("AddAdapter").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(name, std::string("Brindmoor test")).storeResultsTo(path);
    return path;
}

// Although no result is stored, the call still waits for the reply, so the mock has handled it
// when this returns, and an error reply is thrown as sdbus::Error. The other setters here work the
// same way.
void FakeBluez::remove_adapter(const std::string& name) {
    mock(*control_)->callMethod("RemoveAdapter").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(name);
}

// Unlike its neighbours this uses BlueZ's own Adapter1 interface on the adapter's object, the same
// call a normal client would make.
void FakeBluez::remove_device(const std::string& adapter, const std::string& device_path) {
    auto proxy = sdbus::createProxy(*control_, "org.bluez", "/org/bluez/" + adapter);
    proxy->callMethod("RemoveDevice").onInterface("org.bluez.Adapter1").withTimeout(std::chrono::seconds(30))
        .withArguments(sdbus::ObjectPath(device_path));
}

void FakeBluez::set_powered(const std::string& adapter, bool powered) {
    mock(*control_)->callMethod("SetPowered").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(adapter, powered);
}

std::string FakeBluez::add_amp(const std::string& adapter, const std::string& address, const std::string& name,
                               const std::vector<std::string>& uuids, bool x_service) {
    std::string path;
    mock(*control_)->callMethod("AddAmp").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(adapter, address, name, uuids, x_service).storeResultsTo(path);
    return path;
}

void FakeBluez::add_reply(const std::string& device_path, const std::vector<std::uint8_t>& prefix,
                          const std::vector<std::vector<std::uint8_t>>& replies) {
    mock(*control_)->callMethod("AddReply").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(device_path, prefix, replies);
}

std::vector<FakeWrite> FakeBluez::writes(const std::string& device_path) {
    // The element type has to match the reply's D-Bus signature, an array of structs of a byte
    // array and a string; otherwise reading the result fails.
    std::vector<sdbus::Struct<std::vector<std::uint8_t>, std::string>> recorded;
    mock(*control_)->callMethod("GetWrites").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(device_path).storeResultsTo(recorded);
    std::vector<FakeWrite> writes;
    for (auto& entry : recorded) writes.push_back({std::get<0>(entry), std::get<1>(entry)});
    return writes;
}

void FakeBluez::emit_notification(const std::string& characteristic_path, const std::vector<std::uint8_t>& value) {
    mock(*control_)->callMethod("EmitNotification").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(sdbus::ObjectPath(characteristic_path), value);
}

// Asks dbusmock's own call log on the object at this path. Each entry is a timestamp with the
// arguments, and only the number of entries is used.
std::size_t FakeBluez::method_calls(const std::string& path, const std::string& method) {
    std::vector<sdbus::Struct<std::uint64_t, std::vector<sdbus::Variant>>> calls;
    sdbus::createProxy(*control_, "org.bluez", path)->callMethod("GetMethodCalls")
        .onInterface("org.freedesktop.DBus.Mock").withTimeout(std::chrono::seconds(30))
        .withArguments(method).storeResultsTo(calls);
    return calls.size();
}

// Reads the standard Device1 property, so the test sees the same state as any BlueZ client.
bool FakeBluez::connected(const std::string& device_path) {
    return sdbus::createProxy(*control_, "org.bluez", device_path)
        ->getProperty("Connected").onInterface("org.bluez.Device1").get<bool>();
}

void FakeBluez::delay_disconnects(const std::string& device_path, std::optional<std::chrono::milliseconds> delay) {
    // D-Bus has no empty value, so no delay is sent as -1, while 250 ms is sent as 250 and a zero
    // delay stays distinct as 0.
    const std::int32_t milliseconds = delay ? static_cast<std::int32_t>(delay->count()) : -1;
    mock(*control_)->callMethod("SetDisconnectDelay").onInterface(mock_interface)
        .withTimeout(std::chrono::seconds(30)).withArguments(device_path, milliseconds);
}

void FakeBluez::fail_connects(const std::string& device_path, const std::string& error_name,
                              const std::string& message) {
    mock(*control_)->callMethod("SetConnectError").onInterface(mock_interface)
        .withTimeout(std::chrono::seconds(30)).withArguments(device_path, error_name, message);
}

void FakeBluez::drop_connection(const std::string& adapter, const std::string& address) {
    mock(*control_)->callMethod("DisconnectDevice").onInterface(mock_interface).withTimeout(std::chrono::seconds(30))
        .withArguments(adapter, address);
}

void FakeBluez::stop_bluez() {
    // Only a mock that this bus started for us, found by its pid.
    auto bus = sdbus::createProxy(*control_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    // The question goes to the bus daemon itself. Addressing org.bluez directly would start the
    // mock just to stop it again.
    bool running = false;
    bus->callMethod("NameHasOwner").onInterface("org.freedesktop.DBus").withArguments(std::string("org.bluez"))
        .storeResultsTo(running);
    if (!running) return;
    std::uint32_t pid = 0;
    bus->callMethod("GetConnectionUnixProcessID").onInterface("org.freedesktop.DBus")
        .withArguments(std::string("org.bluez")).storeResultsTo(pid);
    // Only sends the signal and does not wait. The mock is the daemon's child, not ours, so
    // waitpid cannot be used, and org.bluez may stay owned for a moment after this returns.
    if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
}

// Both characteristic paths are fixed suffixes under the same service and must agree with the
// object paths the mock template creates for an amp.
std::string FakeBluez::write_characteristic(const std::string& device_path) {
    return device_path + "/service0010/char0011";
}

std::string FakeBluez::notify_characteristic(const std::string& device_path) {
    return device_path + "/service0010/char0013";
}

}  // namespace brindmoor::testing
