#pragma once

// Owning references to GLib objects, released with the right function.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace brindmoor::shell {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectRef = std::unique_ptr<T, GObjectUnref>;

// Takes a reference of its own to an object it was lent.
template <class T>
GObjectRef<T> add_ref(T* object) {
    return GObjectRef<T>(static_cast<T*>(g_object_ref(object)));
}

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GString = std::unique_ptr<char, GFree>;

}  // namespace brindmoor::shell
