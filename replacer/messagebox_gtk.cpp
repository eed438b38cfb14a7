// MessageBoxA of win32.h as GTK's message dialog: the desktop's own look, an
// icon, and read by screen readers like any GTK window.
// win32.h first: its TRUE and FALSE are constants, GLib's then macros of the same values.
#include "win32.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
  char* end = nullptr;
  double value = std::strtod(text, &end);
  return end != text && *end == '\0' && value > 0 ? value : 0;
}

double ScreenScale(Display* display) {
  double scale = PositiveNumber(std::getenv("FLTK_SCALING_FACTOR"));
  if (scale == 0 && display) scale = PositiveNumber(XGetDefault(display, "Xft", "dpi")) / kDesignDpi;
  if (scale == 0) return 1;
  scale = std::round(scale / kScaleStep) * kScaleStep;
  return std::min(std::max(scale, kScaleStep), kLargestScale);
}

bool gStarted = false;

bool StartToolkit() {
  if (gStarted) return true;
  g_set_prgname(kProgramClass);
  gdk_set_program_class(kProgramClass);
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check(nullptr, nullptr)) return false;
  gStarted = true;
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  int windowScale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  double scale = ScreenScale(GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr);
  scale = std::max(scale, static_cast<double>(windowScale));
  g_object_set(gtk_settings_get_default(), "gtk-xft-dpi",
               static_cast<int>(std::lround(kDesignDpi * scale / windowScale * 1024)), nullptr);
  return true;
}

// The texts come in the user's 8-bit encoding; GTK shows UTF-8.
gchar* Readable(LPCSTR text) {
  if (text == nullptr) return g_strdup("");
  if (gchar* converted = g_locale_to_utf8(text, -1, nullptr, nullptr, nullptr)) return converted;
  return g_utf8_make_valid(text, -1);
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (!StartToolkit()) return 0;
  const bool retryCancel = (type & MB_TYPEMASK) == MB_RETRYCANCEL;
  const bool errorIcon = (type & MB_ICONMASK) == MB_ICONERROR;
  gchar* body = Readable(text);
  gchar* title = Readable(caption);
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, errorIcon ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_NONE, "%s", body);
  gtk_window_set_title(GTK_WINDOW(box), title);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_window_set_icon_name(GTK_WINDOW(box), errorIcon ? "dialog-error" : "dialog-information");
  // GTK 3 shows no picture in a message box by itself.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(
      GTK_MESSAGE_DIALOG(box),
      gtk_image_new_from_icon_name(errorIcon ? "dialog-error" : "dialog-information", GTK_ICON_SIZE_DIALOG));
  G_GNUC_END_IGNORE_DEPRECATIONS
  const int first = retryCancel ? IDRETRY : IDOK;
  gtk_dialog_add_button(GTK_DIALOG(box), retryCancel ? "_Retry" : "_OK", first);
  if (retryCancel) gtk_dialog_add_button(GTK_DIALOG(box), "_Cancel", IDCANCEL);
  gtk_dialog_set_default_response(GTK_DIALOG(box), first);
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), first));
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
