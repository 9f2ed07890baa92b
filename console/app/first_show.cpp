#include "console/app/first_show.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

void PrepareFirstShow(wxTopLevelWindow& window) {
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr || gtk_widget_get_realized(widget)) return;
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  // Only a window that was never allocated: the toolkit's stand-in applies to it alone.
  if (allocation.width > 1) return;
  const wxSize size = window.GetSize();
  allocation = {0, 0, size.x, size.y};
  gtk_widget_set_allocation(widget, &allocation);
}
