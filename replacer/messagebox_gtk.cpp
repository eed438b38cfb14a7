// MessageBoxA of win32.h as a GTK dialog: the desktop's own look, the
// theme's information or error icon, and read by screen readers as an alert.
// win32.h first: its TRUE and FALSE are constants, GLib's then macros of the same values.
#include "win32.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The name the desktop knows the box by (WM_CLASS).
constexpr char kProgramClass[] = "vxr4-replacer";

// The replacer shares no code with the installer, so it reads the screen's
// density as the installer's window does, on its own: Xft.dpi, the density
// desktops tell their programs, or FLTK_SCALING_FACTOR over it, in quarter
// steps. GTK's text follows it.
constexpr double kDesignDpi = 96;
constexpr double kScaleStep = 0.25;
constexpr double kLargestScale = 10;

double PositiveNumber(const char* text) {
  if (text == nullptr) return 0;
  // In the C locale, whatever the user's: "1.5" is one and a half everywhere.
  const char* end = text + std::strlen(text);
  double value = 0;
  std::from_chars_result read = std::from_chars(text, end, value);
  return read.ec == std::errc() && read.ptr == end && value > 0 ? value : 0;
}

double ScreenScale(Display* display) {
  double scale = PositiveNumber(std::getenv("FLTK_SCALING_FACTOR"));
  if (scale == 0 && display) scale = PositiveNumber(XGetDefault(display, "Xft", "dpi")) / kDesignDpi;
  if (scale == 0) return 1;
  scale = std::round(scale / kScaleStep) * kScaleStep;
  return std::min(std::max(scale, kScaleStep), kLargestScale);
}

bool gStarted = false;
double gScale = 1;  // GTK pixels a 96-dpi pixel takes

int Px(int size) { return static_cast<int>(std::lround(size * gScale)); }

bool StartToolkit() {
  if (gStarted) return true;
  g_set_prgname(kProgramClass);
  gdk_set_allowed_backends("x11,*");
  // GTK draws at a whole multiple itself, icons and theme alike; where the
  // desktop has not chosen one, the screen's density does.
  Display* xDisplay = XOpenDisplay(nullptr);
  bool scaleChosen = false;
  if (xDisplay && !std::getenv("GDK_SCALE")) {
    int whole = static_cast<int>(std::floor(ScreenScale(xDisplay)));
    scaleChosen = whole >= 2 && setenv("GDK_SCALE", std::to_string(whole).c_str(), 1) == 0;
  }
  // Nothing here draws with OpenGL; probing for it would load the whole
  // software renderer (50 MB) on a machine without a GPU driver.
  bool glChosen = !std::getenv("GDK_GL") && setenv("GDK_GL", "disable", 1) == 0;
  bool started = gtk_init_check(nullptr, nullptr);
  if (glChosen) unsetenv("GDK_GL");
  // Set once GTK is up: GTK's own start-up would drop it without freeing it.
  if (started) gdk_set_program_class(kProgramClass);
  if (scaleChosen) unsetenv("GDK_SCALE");  // not for the program started after the copy
  if (xDisplay) XCloseDisplay(xDisplay);  // after GTK's own connection is up, so the server stays
  if (!started) return false;
  gStarted = true;
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  int windowScale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  double scale = ScreenScale(GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr);
  scale = std::max(scale, static_cast<double>(windowScale));
  gScale = scale / windowScale;
  g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", static_cast<int>(std::lround(kDesignDpi * gScale * 1024)),
               nullptr);
  return true;
}

// The texts come in the user's 8-bit encoding; GTK shows UTF-8.
gchar* Readable(LPCSTR text) {
  if (text == nullptr) return g_strdup("");
  if (gchar* converted = g_locale_to_utf8(text, -1, nullptr, nullptr, nullptr)) return converted;
  return g_utf8_make_valid(text, -1);
}

// Sizes at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 48;
constexpr int kTextWidth = 360;  // where a longer text wraps
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 30;

GtkWidget* AddButton(GtkWidget* box, const char* caption, int answer) {
  GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(box), caption, answer);
  gtk_widget_set_size_request(button, Px(kButtonWidth), Px(kButtonHeight));
  return button;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (!StartToolkit()) return 0;
  const bool retryCancel = (type & MB_TYPEMASK) == MB_RETRYCANCEL;
  const bool errorIcon = (type & MB_ICONMASK) == MB_ICONERROR;
  gchar* body = Readable(text);
  gchar* title = Readable(caption);
  const char* iconName = errorIcon ? "dialog-error" : "dialog-information";
  GtkWidget* box = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(box), title);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
  gtk_window_set_icon_name(GTK_WINDOW(box), iconName);
  // A screen reader reads an alert's text as it opens.
  atk_object_set_role(gtk_widget_get_accessible(box), ATK_ROLE_ALERT);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, Px(kMargin));
  gtk_container_set_border_width(GTK_CONTAINER(row), Px(kMargin));
  GtkWidget* icon = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
  gtk_image_set_pixel_size(GTK_IMAGE(icon), Px(kIconSize));
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  atk_object_set_name(gtk_widget_get_accessible(icon), errorIcon ? "Error" : "Information");
  GtkWidget* label = gtk_label_new(body);
  // As wide as the text, up to a width that grows with the density.
  PangoLayout* layout = gtk_widget_create_pango_layout(label, body);
  int textWidth = 0;
  pango_layout_get_pixel_size(layout, &textWidth, nullptr);
  g_object_unref(layout);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 1);  // the width below, not the text's, is the label's
  gtk_widget_set_size_request(label, std::min(textWidth + 1, Px(kTextWidth)), -1);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_selectable(GTK_LABEL(label), FALSE);
  gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(box))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
  atk_object_add_relationship(gtk_widget_get_accessible(box), ATK_RELATION_DESCRIBED_BY,
                              gtk_widget_get_accessible(label));

  const int first = retryCancel ? IDRETRY : IDOK;
  GtkWidget* firstButton = AddButton(box, retryCancel ? "_Retry" : "_OK", first);
  if (retryCancel) AddButton(box, "_Cancel", IDCANCEL);
  GtkWidget* actions = gtk_widget_get_parent(firstButton);
  gtk_container_set_border_width(GTK_CONTAINER(actions), Px(kMargin / 2));
  gtk_dialog_set_default_response(GTK_DIALOG(box), first);
  gtk_widget_grab_focus(firstButton);
  int answer = gtk_dialog_run(GTK_DIALOG(box));
  // Closing the box (Escape, its close button) counts as its last button, as on Windows.
  if (answer != IDRETRY && answer != IDOK && answer != IDCANCEL) answer = retryCancel ? IDCANCEL : IDOK;
  gtk_widget_destroy(box);
  // The box leaves the screen before the caller goes on.
  while (gtk_events_pending()) gtk_main_iteration();
  gdk_display_sync(gdk_display_get_default());
  g_free(body);
  g_free(title);
  return answer;
}
