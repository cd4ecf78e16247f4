// The window `main`: its size rules, icons and end.
#include <algorithm>

#include "runtime.h"

namespace orvanti::runtime {

// Builds the toplevel from the window configuration and stores it in window_, connecting its
// handlers with this Runtime as their data, so the Runtime must outlive the window. It does not
// show the window.
void Runtime::create_window() {
  const WindowConfig& spec = context_->window();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, spec.width, spec.height);
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  gtk_window_set_accept_focus(window, TRUE);
  gtk_window_set_focus_on_map(window, spec.focus);
  if (spec.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);

  GdkGeometry geometry{};
  int hints = 0;
  if (spec.min_width || spec.min_height) {
    geometry.min_width = spec.min_width.value_or(0);
    geometry.min_height = spec.min_height.value_or(0);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (spec.max_width || spec.max_height) {
    // A limit may be given on one side alone, and the other then needs a value that does not bind:
    // with only max_width 800 the hint is 800 by 32767, where a zero would be a real maximum.
    geometry.max_width = spec.max_width.value_or(G_MAXSHORT);
    geometry.max_height = spec.max_height.value_or(G_MAXSHORT);
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  // A window manager honours the size hints; without one (or with one that ignores them) the
  // window grows back to its smallest size itself.
  if (spec.min_width || spec.min_height)
    g_signal_connect(window_, "configure-event", G_CALLBACK(&Runtime::on_configure), this);

  // Without the icon the window still opens: an icon that does not decode is skipped.
  GList* icons = nullptr;
  for (const IconFile& file : application_icons()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) continue;
    if (gdk_pixbuf_loader_write(loader, file.data, file.size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
      // The loader owns its pixbuf, so the list takes a reference of its own before the loader is
      // released below.
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) icons = g_list_append(icons, g_object_ref(pixbuf));
    } else {
      // GdkPixbuf warns about a loader released while still open; closing one that is already
      // closed does nothing.
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  if (icons) {
    gtk_window_set_icon_list(window, icons);
    // GTK holds its own references to the icons by now, so this drops only the list's.
    g_list_free_full(icons, g_object_unref);
  }

  g_signal_connect(window_, "destroy", G_CALLBACK(&Runtime::on_window_destroy), this);
}

gboolean Runtime::on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  const WindowConfig& spec = static_cast<Runtime*>(data)->context_->window();
  // With a minimum of 400 by 300, an event of 350 by 500 asks for 400 by 500. A size at or above
  // the minimum asks for nothing, which ends the exchange.
  int width = std::max(event->width, spec.min_width.value_or(0));
  int height = std::max(event->height, spec.min_height.value_or(0));
  if (width != event->width || height != event->height) gtk_window_resize(GTK_WINDOW(widget), width, height);
  // FALSE lets GTK go on handling the event.
  return FALSE;
}

void Runtime::on_window_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  // Both pointers are cleared before the main loop is told to quit, so code that runs after it
  // finds null rather than a destroyed widget.
  self->window_ = nullptr;
  self->web_view_ = nullptr;
  gtk_main_quit();
}

}  // namespace orvanti::runtime
