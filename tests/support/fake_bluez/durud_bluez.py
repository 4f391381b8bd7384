'''A BlueZ whose devices can behave like Durud amps, for tests.

Loads python-dbusmock's bluez5 template and adds, on /org/bluez's mock
interface (org.bluez.Mock on "/"):

  AddAmp(adapter, address, name, uuids, x_service) -> device path
      A device advertising `uuids` (no Name property when `name` is empty, no
      Class). Connecting it resolves GATT service FFC0 with FFC1 (write) and
      FFC2 (notify), and with `x_service` also FFC8 with FFCA (notify).
  AddReply(device, prefix, replies)
      When a write to FFC1 starts with `prefix`, FFC2 notifies each reply.
  GetWrites(device) -> a(ays)
      Every write to FFC1 so far: its bytes and its "type" option.
  Written(device, bytes)  (signal)
      Sent on each write to FFC1, so a simulated amp can answer it.
  EmitNotification(characteristic, value)
      A Value change on a characteristic, as a notification would cause.
  SetPowered(adapter, powered)
      The adapter's Powered property changes.
  SetDisconnectDelay(device, milliseconds)
      From now on Disconnect answers at once and the link drops that much later;
      with -1 it never drops.
  SetConnectError(device, name, message)
      From now on Connect fails with the D-Bus error `name` and `message`, as
      bluetoothd's does when the amp is off or out of reach; with an empty name
      it connects again.
'''

import dbus
from gi.repository import GLib

from dbusmock import mockobject
from dbusmock.templates import bluez5
from dbusmock.templates.bluez5 import *  # noqa: F401,F403  (the template's names)

BUS_NAME = bluez5.BUS_NAME
MAIN_OBJ = bluez5.MAIN_OBJ
SYSTEM_BUS = bluez5.SYSTEM_BUS
IS_OBJECT_MANAGER = bluez5.IS_OBJECT_MANAGER

MOCK_IFACE = bluez5.BLUEZ_MOCK_IFACE
DEVICE_IFACE = bluez5.DEVICE_IFACE
ADAPTER_IFACE = bluez5.ADAPTER_IFACE
SERVICE_IFACE = 'org.bluez.GattService1'
CHAR_IFACE = 'org.bluez.GattCharacteristic1'
PROPS_IFACE = dbus.PROPERTIES_IFACE
OM_IFACE = mockobject.OBJECT_MANAGER_IFACE


def uuid16(short):
    return f'0000{short}-0000-1000-8000-00805f9b34fb'


def emit_changed(obj, iface, changed):
    obj.EmitSignal(PROPS_IFACE, 'PropertiesChanged', 'sa{sv}as', [iface, changed, []])


def set_and_emit(obj, iface, name, value):
    obj.props[iface][name] = value
    emit_changed(obj, iface, {name: value})


def manager():
    return mockobject.objects['/']


def add_gatt_object(device, path, iface, props, methods):
    if path in mockobject.objects:
        return mockobject.objects[path]
    device.AddObject(path, iface, props, methods)
    manager().EmitSignal(OM_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                         [dbus.ObjectPath(path), {iface: props}])
    return mockobject.objects[path]


@dbus.service.method(CHAR_IFACE, in_signature='', out_signature='')
def StartNotify(characteristic):
    set_and_emit(characteristic, CHAR_IFACE, 'Notifying', dbus.Boolean(True, variant_level=1))


@dbus.service.method(CHAR_IFACE, in_signature='', out_signature='')
def StopNotify(characteristic):
    set_and_emit(characteristic, CHAR_IFACE, 'Notifying', dbus.Boolean(False, variant_level=1))


def notify(characteristic, value):
    emit_changed(characteristic, CHAR_IFACE,
                 {'Value': dbus.Array([dbus.Byte(b) for b in value], signature='y', variant_level=1)})


@dbus.service.method(CHAR_IFACE, in_signature='aya{sv}', out_signature='')
def WriteValue(characteristic, value, options):
    device = mockobject.objects[str(characteristic.props[CHAR_IFACE]['Device'])]
    written = bytes(value)
    device.amp_writes.append((written, str(options.get('type', ''))))
    manager().EmitSignal(MOCK_IFACE, 'Written', 'oay', [dbus.ObjectPath(device.path), dbus.ByteArray(written)])
    notify_char = mockobject.objects[device.amp_notify_path]
    if not notify_char.props[CHAR_IFACE]['Notifying']:
        return
    for prefix, replies in device.amp_replies:
        if written.startswith(prefix):
            for reply in replies:
                notify(notify_char, reply)
            return


def char_props(device_path, service_path, short, flags):
    return {
        'UUID': dbus.String(uuid16(short), variant_level=1),
        'Service': dbus.ObjectPath(service_path, variant_level=1),
        'Device': dbus.ObjectPath(device_path, variant_level=1),
        'Flags': dbus.Array(flags, signature='s', variant_level=1),
        'Notifying': dbus.Boolean(False, variant_level=1),
        'Value': dbus.Array([], signature='y', variant_level=1),
    }


CHAR_METHODS = [
    ('StartNotify', '', '', StartNotify),
    ('StopNotify', '', '', StopNotify),
    ('WriteValue', 'aya{sv}', '', WriteValue),
]


def resolve_services(device):
    path = device.path
    services = [('service0010', 'ffc0', [('char0011', 'ffc1', ['write-without-response', 'write']),
                                          ('char0013', 'ffc2', ['notify'])])]
    if device.amp_x_service:
        services.append(('service0020', 'ffc8', [('char0021', 'ffca', ['notify'])]))
    for service_name, service_uuid, chars in services:
        service_path = f'{path}/{service_name}'
        add_gatt_object(device, service_path, SERVICE_IFACE, {
            'UUID': dbus.String(uuid16(service_uuid), variant_level=1),
            'Device': dbus.ObjectPath(path, variant_level=1),
            'Primary': dbus.Boolean(True, variant_level=1),
        }, [])
        for char_name, char_uuid, flags in chars:
            add_gatt_object(device, f'{service_path}/{char_name}', CHAR_IFACE,
                            char_props(path, service_path, char_uuid, flags), CHAR_METHODS)
    set_and_emit(device, DEVICE_IFACE, 'ServicesResolved', dbus.Boolean(True, variant_level=1))


@dbus.service.method(DEVICE_IFACE, in_signature='', out_signature='')
def Connect(device):
    if device.amp_connect_error:
        name, message = device.amp_connect_error
        raise dbus.exceptions.DBusException(message, name=name)
    if device.props[DEVICE_IFACE]['Connected']:
        raise dbus.exceptions.DBusException('Already Connected', name='org.bluez.Error.AlreadyConnected')
    set_and_emit(device, DEVICE_IFACE, 'Connected', dbus.Boolean(True, variant_level=1))
    resolve_services(device)


@dbus.service.method(DEVICE_IFACE, in_signature='', out_signature='')
def Disconnect(device):
    if not device.props[DEVICE_IFACE]['Connected']:
        raise dbus.exceptions.DBusException('Not Connected', name='org.bluez.Error.NotConnected')
    delay = device.amp_disconnect_delay
    if delay == 0:
        drop_link(device)
    elif delay > 0:
        GLib.timeout_add(delay, drop_link_once, device)


def drop_link_once(device):
    drop_link(device)
    return False  # a one-off timeout


def drop_link(device):
    emit_changed(device, DEVICE_IFACE, {
        'ServicesResolved': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
    })
    device.props[DEVICE_IFACE]['ServicesResolved'] = dbus.Boolean(False, variant_level=1)
    device.props[DEVICE_IFACE]['Connected'] = dbus.Boolean(False, variant_level=1)


@dbus.service.method(MOCK_IFACE, in_signature='sssasb', out_signature='s')
def AddAmp(self, adapter_name, address, name, uuids, x_service):
    path = bluez5.AddDevice(self, adapter_name, address, name or address)
    device = mockobject.objects[path]
    props = device.props[DEVICE_IFACE]
    if not name:
        del props['Name']
    del props['Class']  # a Bluetooth LE peripheral reports no class of device
    props['UUIDs'] = dbus.Array(uuids, signature='s', variant_level=1)
    device.AddMethods(DEVICE_IFACE, [('Connect', '', '', Connect), ('Disconnect', '', '', Disconnect)])
    device.amp_writes = []
    device.amp_replies = []
    device.amp_x_service = bool(x_service)
    device.amp_disconnect_delay = 0
    device.amp_connect_error = None
    device.amp_notify_path = f'{path}/service0010/char0013'
    return path


@dbus.service.method(MOCK_IFACE, in_signature='sayaay', out_signature='')
def AddReply(_self, device_path, prefix, replies):
    device = mockobject.objects[device_path]
    device.amp_replies.append((bytes(prefix), [bytes(reply) for reply in replies]))


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='a(ays)')
def GetWrites(_self, device_path):
    device = mockobject.objects[device_path]
    return [(dbus.ByteArray(written), kind) for written, kind in device.amp_writes]


@dbus.service.method(MOCK_IFACE, in_signature='oay', out_signature='')
def EmitNotification(_self, characteristic_path, value):
    notify(mockobject.objects[characteristic_path], bytes(value))


@dbus.service.method(MOCK_IFACE, in_signature='si', out_signature='')
def SetDisconnectDelay(_self, device_path, milliseconds):
    mockobject.objects[device_path].amp_disconnect_delay = int(milliseconds)


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='')
def SetConnectError(_self, device_path, name, message):
    mockobject.objects[device_path].amp_connect_error = (str(name), str(message)) if name else None


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def SetPowered(_self, adapter_name, powered):
    adapter = mockobject.objects['/org/bluez/' + adapter_name]
    set_and_emit(adapter, ADAPTER_IFACE, 'Powered', dbus.Boolean(powered, variant_level=1))


def load(mock, parameters):
    # The methods above are picked up from this module by dbusmock itself.
    bluez5.load(mock, parameters)
