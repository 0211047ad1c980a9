/*
 * Builds the GTK menu once from the tray items and holds one sunk reference to it. Each
 * non-separator item's "activate" signal carries a heap Entry, which sends that item's id to
 * `on_choice_`.
 */
#include "platform/linux/tray/popup_menu.h"

namespace mirel::platform::linux_impl {

PopupMenu::PopupMenu(const std::vector<TrayMenuItem>& items, std::function<void(const std::string&)> on_choice)
    : menu_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))), on_choice_(std::move(on_choice)) {
  for (const auto& item : items) {
    GtkWidget* widget = nullptr;
    if (item.separator) {
      widget = gtk_separator_menu_item_new();
    } else {
      widget = gtk_menu_item_new_with_label(item.text.c_str());
      gtk_widget_set_sensitive(widget, item.enabled);
      // Entries live on the heap so the pointer given to the signal stays valid while `entries_`
      // grows. Separators get no entry and no handler.
      entries_.push_back(std::make_unique<Entry>(Entry{this, item.id}));
      g_signal_connect(widget, "activate", G_CALLBACK(activated), entries_.back().get());
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
  }
  gtk_widget_show_all(menu_);
}

PopupMenu::~PopupMenu() {
  // Destroying the widget removes its children and handlers; the unref then drops the reference
  // sunk in the constructor.
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
}

void PopupMenu::popup() { gtk_menu_popup_at_pointer(GTK_MENU(menu_), nullptr); }

void PopupMenu::activated(GtkMenuItem*, gpointer data) {
  auto* entry = static_cast<Entry*>(data);
  if (entry->menu->on_choice_) entry->menu->on_choice_(entry->id);
}

}  // namespace mirel::platform::linux_impl
