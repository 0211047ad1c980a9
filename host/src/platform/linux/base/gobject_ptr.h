/*
 * Deleters that let std::unique_ptr drop a GObject reference or free g_malloc'd text, so each
 * pointer releases what it holds when it goes out of scope.
 */
#pragma once

#include <glib-object.h>

#include <memory>

namespace mirel::platform::linux_impl {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

// Owns one GObject reference.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

}  // namespace mirel::platform::linux_impl
