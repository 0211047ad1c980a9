#!/usr/bin/python3
"""A panel's side of the tray, for tests: owns org.kde.StatusNotifierWatcher on the session bus,
records the items that register, and drives them on request.

Reads one JSON command per line on stdin and answers one JSON line on stdout:
  {"cmd": "items"}                         -> {"items": [bus name, ...]}
  {"cmd": "menu", "item": name}            -> {"menu": [{"id", "label", "enabled", "type"}, ...]}
  {"cmd": "properties", "item": name}      -> {"properties": {...}} (the item's own properties)
  {"cmd": "activate", "item": name}        -> {"ok": true}  (the primary click)
  {"cmd": "click", "item": name, "id": n}  -> {"ok": true}  (a menu item chosen)
Prints {"ready": true} once the watcher name is owned. Failures answer {"error": text}."""
import json
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
INTROSPECTION = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>"""

items = []
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        name = sender if service.startswith("/") else service
        if name not in items:
            items.append(name)
        connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (name,)))
    invocation.return_value(None)


def on_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


def call(item, path, interface, method, args, reply_type=None):
    return bus.call_sync(item, path, interface, method, args,
                         GLib.VariantType(reply_type) if reply_type else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def handle(command):
    cmd = command["cmd"]
    if cmd == "items":
        return {"items": items}
    item = command["item"]
    if cmd == "menu":
        path = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")), "(v)").unpack()[0]
        _, (_, _, children) = call(item, path, "com.canonical.dbusmenu", "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()
        return {"menu": [{"id": child[0], "label": child[1].get("label", ""),
                          "enabled": child[1].get("enabled", True), "type": child[1].get("type", "standard")}
                         for child in children]}
    if cmd == "properties":
        props = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                     GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})").unpack()[0]
        props["IconPixmap"] = [[w, h, len(data)] for w, h, data in props["IconPixmap"]]
        return {"properties": props}
    if cmd == "activate":
        call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", GLib.Variant("(ii)", (0, 0)))
        return {"ok": True}
    if cmd == "click":
        call(item, "/MenuBar", "com.canonical.dbusmenu", "Event",
             GLib.Variant("(isvu)", (command["id"], "clicked", GLib.Variant("i", 0), 0)))
        return {"ok": True}
    return {"error": "unknown command " + cmd}


def on_input(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    try:
        say(handle(json.loads(line)))
    except Exception as error:  # the test reads the failure
        say({"error": str(error)})
    return True


node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_property, None)
Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.NONE,
                               lambda *_: say({"ready": True}), lambda *_: say({"error": "name lost"}))
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
loop = GLib.MainLoop()
loop.run()
