# A small GTK window that offers one file as a drag source (text/uri-list),
# for the drop test under Xvfb.  Arguments: the file, then the window's x, y.
# Prints "ready" once the window is on the screen and "sent" when the drop
# target has read the file's URI.
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

path = sys.argv[1]
x, y = int(sys.argv[2]), int(sys.argv[3])
uri = GLib.filename_to_uri(path, None)

window = Gtk.Window(title="drag source")
window.set_default_size(160, 80)
window.move(x, y)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()


def give(widget, context, data, info, time):
    data.set_uris([uri])
    print("sent", flush=True)


box.connect("drag-data-get", give)
window.connect("map-event", lambda *args: print("ready", flush=True))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
