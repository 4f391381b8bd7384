#pragma once

// A fake BlueZ for integration tests: a private dbus-daemon whose address is put in
// DBUS_SYSTEM_BUS_ADDRESS, and python-dbusmock's bluez5 template (with amp-like
// GATT devices, see durud_bluez.py) started on demand as org.bluez. The test drives
// it through the mock's methods. Everything it starts is stopped by its own pid.

#include <chrono>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace sdbus {
class IConnection;
}

namespace brindmoor::testing {

struct FakeWrite {
    std::vector<std::uint8_t> bytes;
    std::string type;
};

class FakeBluez {
public:
    FakeBluez();
    ~FakeBluez();
    FakeBluez(const FakeBluez&) = delete;
    FakeBluez& operator=(const FakeBluez&) = delete;

    const std::string& address() const { return address_; }

    // Adds adapter hciN (N from the name's last digit); returns its object path.
    std::string add_adapter(const std::string& name = "hci0");
    void remove_adapter(const std::string& name = "hci0");
    void set_powered(const std::string& adapter, bool powered);

    // A device that connects like an amp; an empty name gives it no Name at all.
    std::string add_amp(const std::string& adapter, const std::string& address, const std::string& name,
                        const std::vector<std::string>& uuids, bool x_service = false);
    // Answers each write to FFC1 that starts with `prefix` with these FFC2 notifications.
    void add_reply(const std::string& device_path, const std::vector<std::uint8_t>& prefix,
                   const std::vector<std::vector<std::uint8_t>>& replies);
    std::vector<FakeWrite> writes(const std::string& device_path);
    void emit_notification(const std::string& characteristic_path, const std::vector<std::uint8_t>& value);
    // How many times `method` was called on the object so far.
    std::size_t method_calls(const std::string& path, const std::string& method);
    // Whether the device's link is up.
    bool connected(const std::string& device_path);
    // From now on Disconnect answers at once and the link drops `delay` later; with
    // none it never drops.
    void delay_disconnects(const std::string& device_path, std::optional<std::chrono::milliseconds> delay);
    // From now on Connect fails with this D-Bus error, as when the amp is off.
    void fail_connects(const std::string& device_path, const std::string& error_name, const std::string& message);
    // The adapter forgets the device, as bluetoothd does with one no longer advertising.
    void remove_device(const std::string& adapter, const std::string& device_path);
    // The device drops the link on its own.
    void drop_connection(const std::string& adapter, const std::string& address);
    // Stops org.bluez, as when bluetoothd exits.
    void stop_bluez();

    // Paths of the amp's GATT objects.
    static std::string write_characteristic(const std::string& device_path);
    static std::string notify_characteristic(const std::string& device_path);

private:
    std::filesystem::path folder_;
    std::string address_;
    pid_t daemon_ = -1;
    std::unique_ptr<sdbus::IConnection> control_;
};

}  // namespace brindmoor::testing
