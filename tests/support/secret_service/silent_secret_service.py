"""A Secret Service that never answers OpenSession, as a keyring daemon that hangs.

Started on a session bus of its own (dbus-run-session), it owns org.freedesktop.secrets,
then prints the bus's address as its first line, and a line "OpenSession" for every call
it takes and holds unanswered. It ends when its standard input closes.
"""

import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.Secret.Service"


class SilentService(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/secrets")
        self.held = []

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo", async_callbacks=("reply", "error"))
    def OpenSession(self, algorithm, argument, reply, error):
        self.held.append((reply, error))
        print("OpenSession", flush=True)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary({"Collections": dbus.Array([], signature="o")}, signature="sv")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = SilentService(bus)
    name = dbus.service.BusName("org.freedesktop.secrets", bus, do_not_queue=True)
    print(os.environ["DBUS_SESSION_BUS_ADDRESS"], flush=True)
    loop = GLib.MainLoop()
    # Nothing is ever written to the input: it becomes readable only at its end.
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, lambda *_: loop.quit())
    loop.run()
    del name, service


if __name__ == "__main__":
    main()
