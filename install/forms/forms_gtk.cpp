// Desktop backend: one GTK 3 window per form, one real widget per control,
// placed where the form puts it; a module the program loads for its first
// window (forms_module.h). GTK hands every widget to the screen reader
// (AT-SPI) with its role and name. The properties live in forms.cpp; here
// they are only mirrored, and the user's actions come back through Click,
// UserType and Close.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_backend.h"
#include "forms/forms_module.h"
#include "forms/jpeg_picture.h"
#include "forms/screen_scale_x11.h"

namespace forms {

namespace {

// The name the desktop knows the window by (WM_CLASS, a .desktop file's
// StartupWMClass), and the banner's name for a screen reader.
constexpr char kProgramClass[] = "vxr4-install";
constexpr char kBannerName[] = "VXR4";

// ---- The forms' 96-dpi units on this screen ----
double gScale = 1;   // screen pixels per unit
int gWindowScale = 1;  // GTK's own integer scale: one of its pixels is this many on the screen

// A place or length in units, in GTK's pixels.
int Px(int units) { return static_cast<int>(std::lround(units * gScale / gWindowScale)); }

// ---- A control's native side ----
struct Native {
  GtkWidget* widget = nullptr;
  GtkCssProvider* style = nullptr;
  std::string css;  // what `style` holds
};

struct FormNative {
  GtkWidget* window = nullptr;
  GtkWidget* fixed = nullptr;
  GtkCssProvider* style = nullptr;
  std::string css;
  std::vector<guint> signalSources;
  guint pageIdle = 0;                 // a page change waiting to be announced
  GtkWidget* described = nullptr;     // the button that carries the page's text
};

std::map<TTimer*, guint> gTimers;

Native* NativeOf(TControl& control) { return static_cast<Native*>(control.backendData); }
FormNative* NativeOf(TForm& form) { return static_cast<FormNative*>(form.backendData); }

// Replaces the widget's own style sheet when it changed.
void Restyle(GtkWidget* widget, GtkCssProvider*& provider, std::string& current, const std::string& css) {
  if (css == current) return;
  if (!provider) {
    provider = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  current = css;
}

// The form's colours: the face and texts are the theme's, so that the window
// sits among the desktop's others; white stays white.
const char* CssColor(TColor color) {
  switch (color) {
    case clBtnFace: return "@theme_bg_color";
    case clWindow: return "@theme_base_color";
    case clWhite: return "#ffffff";
    case clWindowText: return "@theme_fg_color";
    case clBlack: return "#000000";
  }
  return "@theme_fg_color";
}

// Faces with the metrics of those the forms name, from fonts-liberation2.
// For the bitmap "MS Sans Serif" no metric twin exists; Liberation Sans Bold
// at 16 pixels comes within 4 pixels of its 12-point captions, closer than
// any other outline face Debian has.
constexpr char kFace[] = "Liberation Sans";

std::string CssFont(const TFont& font) {
  return std::string("font-family: \"") + kFace + "\"; font-size: " + std::to_string(Px(font.height)) +
         "px; font-weight: " + (font.bold ? "bold" : "normal") + "; font-style: normal;";
}

// The text's colour; a disabled control keeps the theme's greyed one.
std::string CssTextColor(const char* node, const TFont& font) {
  return std::string(node) + ":not(:disabled) { color: " + CssColor(font.color) + "; }";
}

PangoFontDescription* PangoFont(const TFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, kFace);
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, Px(font.height) * PANGO_SCALE);
  return description;
}

std::string StyleOf(TControl& control) {
  std::string font = CssFont(control.Font());
  // The focus mark grows with the screen's density, to stay visible.
  std::string outline = " outline-width: " + std::to_string(std::max(1, Px(1))) + "px; outline-offset: -" +
                        std::to_string(Px(4)) + "px;";
  if (dynamic_cast<TEdit*>(&control)) {
    // The theme's entry is taller than the form's field; the text keeps a
    // small margin at the left, as in a native field.
    return "entry { " + font + " min-height: 0; padding: 0 " + std::to_string(Px(3)) +
           "px; background-image: none; background-color: " + CssColor(control.Color()) + "; } " +
           CssTextColor("entry", control.Font());
  }
  if (dynamic_cast<TButton*>(&control))
    return "button { " + font + " min-height: 0; min-width: 0; padding: 0 " + std::to_string(Px(2)) + "px;" +
           outline + " } " + CssTextColor("button", control.Font());
  return "label { " + font + " padding: 0; } " + CssTextColor("label", control.Font());
}

// ---- The program's icon (drawn by the build, cmake/resources.cmake) ----
extern "C" const unsigned char kIconRgba[];

void SetProgramIcon() {
  GdkPixbuf* icon = gdk_pixbuf_new_from_data(kIconRgba, GDK_COLORSPACE_RGB, TRUE, 8, VXR4_ICON_SIZE,
                                             VXR4_ICON_SIZE, VXR4_ICON_SIZE * 4, nullptr, nullptr);
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);
}

// ---- Input held back while the window is painted before a block ----
bool gHolding = false;
bool gCloseHeld = false;  // a termination signal came meanwhile
std::vector<GdkEvent*> gHeldInput;

bool IsInput(GdkEventType type) {
  switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_SCROLL:
    case GDK_DELETE:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_END: return true;
    default: return false;
  }
}

void DispatchEvent(GdkEvent* event, gpointer) {
  if (gHolding && IsInput(event->type)) {
    gHeldInput.push_back(gdk_event_copy(event));
    return;
  }
  gtk_main_do_event(event);
}

// ---- Building the window ----

// A press of the pointer, or one from the keyboard or a screen reader.
void OnClicked(GtkButton*, gpointer data) {
  auto* button = static_cast<TButton*>(data);
  GdkEvent* event = gtk_get_current_event();
  bool pointer = event && event->type == GDK_BUTTON_RELEASE;
  if (event) gdk_event_free(event);
  if (pointer) button->PointerClick(); else button->Click();
}

bool gMirroring = false;  // the program, not the user, is setting a text

void OnEdited(GtkEditable* editable, gpointer data) {
  if (gMirroring) return;
  static_cast<TEdit*>(data)->UserType(gtk_entry_get_text(GTK_ENTRY(editable)));
}

GtkWidget* MakeImage(TImage&) {
  GtkWidget* image = gtk_image_new();
  gtk_widget_set_halign(image, GTK_ALIGN_START);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  // Decorative: a picture named by the product, no more.
  AtkObject* accessible = gtk_widget_get_accessible(image);
  atk_object_set_role(accessible, ATK_ROLE_IMAGE);
  atk_object_set_name(accessible, kBannerName);
  return image;
}

GtkWidget* MakeWidget(TControl& control) {
  if (auto* button = dynamic_cast<TButton*>(&control)) {
    GtkWidget* widget = gtk_button_new_with_label("");
    g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), button);
    return widget;
  }
  if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    GtkWidget* widget = gtk_entry_new();
    g_signal_connect(widget, "changed", G_CALLBACK(OnEdited), edit);
    return widget;
  }
  if (auto* image = dynamic_cast<TImage*>(&control)) return MakeImage(*image);
  GtkWidget* label = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  return label;
}

// A rectangle's edges are scaled, not its size, so that neighbours still meet.
void Place(TForm& form, TControl& control) {
  GtkWidget* widget = NativeOf(control)->widget;
  int x = Px(control.Left()), y = Px(control.Top());
  gtk_fixed_move(GTK_FIXED(NativeOf(form)->fixed), widget, x, y);
  gtk_widget_set_size_request(widget, Px(control.Left() + control.Width()) - x,
                              Px(control.Top() + control.Height()) - y);
}

// The picture at its top left, scaled smoothly to the screen's pixels.
void ShowPicture(TImage& image, GtkWidget* widget) {
  RgbPicture picture;
  const std::vector<unsigned char>& jpeg = image.Jpeg();
  if (!DecodeJpeg(jpeg.data(), jpeg.size(), &picture)) {
    gtk_image_clear(GTK_IMAGE(widget));
    return;
  }
  GdkPixbuf* decoded = gdk_pixbuf_new_from_data(picture.pixels.data(), GDK_COLORSPACE_RGB, FALSE, 8, picture.width,
                                                picture.height, picture.width * 3, nullptr, nullptr);
  int width = static_cast<int>(std::lround(picture.width * gScale));
  int height = static_cast<int>(std::lround(picture.height * gScale));
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(decoded, std::max(width, 1), std::max(height, 1), GDK_INTERP_BILINEAR);
  g_object_unref(decoded);
  if (!scaled) return;
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(scaled, gWindowScale, nullptr);
  g_object_unref(scaled);
  gtk_image_set_from_surface(GTK_IMAGE(widget), surface);
  cairo_surface_destroy(surface);
}

void MirrorControl(TControl& control) {
  Native& native = *NativeOf(control);
  GtkWidget* widget = native.widget;
  gMirroring = true;
  if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    // Typing already put the text there; setting it again would move the
    // cursor. A text the program sets is shown from its start.
    if (edit->Text() != gtk_entry_get_text(GTK_ENTRY(widget))) {
      gtk_entry_set_text(GTK_ENTRY(widget), edit->Text().c_str());
      gtk_editable_set_position(GTK_EDITABLE(widget), 0);
    }
    gtk_editable_set_editable(GTK_EDITABLE(widget), !edit->ReadOnly());
  } else if (dynamic_cast<TButton*>(&control)) {
    if (control.ShownText() != gtk_button_get_label(GTK_BUTTON(widget)))
      gtk_button_set_label(GTK_BUTTON(widget), control.ShownText().c_str());
  } else if (auto* image = dynamic_cast<TImage*>(&control)) {
    ShowPicture(*image, widget);
  } else if (control.ShownText() != gtk_label_get_text(GTK_LABEL(widget))) {
    gtk_label_set_text(GTK_LABEL(widget), control.ShownText().c_str());
  }
  gMirroring = false;
  if (!dynamic_cast<TImage*>(&control)) Restyle(widget, native.style, native.css, StyleOf(control));
  Place(control.Owner(), control);
  gtk_widget_set_visible(widget, control.Visible());
  gtk_widget_set_sensitive(widget, control.Enabled());
}

bool Focusable(const TControl& control) {
  return control.TabStop() && control.Visible() && control.Enabled() && control.TabOrder() >= 0;
}

// Tab and the arrow keys follow the tab order over the controls with a tab
// stop; a click still puts the caret into a field without one.
void SetFocusChain(TForm& form) {
  std::vector<TControl*> order;
  for (TControl* control : form.Controls())
    if (control->TabStop() && control->TabOrder() >= 0) order.push_back(control);
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  GList* chain = nullptr;
  for (TControl* control : order) chain = g_list_append(chain, NativeOf(*control)->widget);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(NativeOf(form)->fixed), chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(chain);
}

// The default button: first in the tab order among those that can be pressed.
TControl* DefaultControl(TForm& form) {
  TControl* first = nullptr;
  for (TControl* control : form.Controls())
    if (Focusable(*control) && (!first || control->TabOrder() < first->TabOrder())) first = control;
  return first;
}

void FocusFirst(TForm& form) {
  if (TControl* first = DefaultControl(form)) gtk_widget_grab_focus(NativeOf(*first)->widget);
}

TLabel* PageLabel(TForm& form) {
  for (TControl* control : form.Controls())
    if (auto* label = dynamic_cast<TLabel*>(control)) return label;
  return nullptr;
}

// A new page: the default button takes the focus and carries the page's
// text as its description, so that a screen reader speaks both.
gboolean AnnouncePage(gpointer data) {
  TForm& form = *static_cast<TForm*>(data);
  FormNative& native = *NativeOf(form);
  native.pageIdle = 0;
  TControl* first = DefaultControl(form);
  TLabel* label = PageLabel(form);
  if (native.described) atk_object_set_description(gtk_widget_get_accessible(native.described), "");
  native.described = nullptr;
  if (!first) return G_SOURCE_REMOVE;
  GtkWidget* widget = NativeOf(*first)->widget;
  if (label) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    atk_object_set_description(accessible, label->Text().c_str());
    native.described = widget;
  }
  gtk_widget_grab_focus(widget);
  return G_SOURCE_REMOVE;
}

void PageChanged(TForm& form) {
  FormNative& native = *NativeOf(form);
  // Once the handler has set the whole page, before the next key is read.
  if (native.pageIdle == 0) native.pageIdle = g_idle_add_full(G_PRIORITY_HIGH, AnnouncePage, &form, nullptr);
}

// The title-bar close button; the window goes when the form says so.
gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  TForm& form = *static_cast<TForm*>(data);
  if (!form.Closed()) form.Close();
  return TRUE;
}

void MirrorForm(TForm& form) {
  FormNative& native = *NativeOf(form);
  GtkWindow* window = GTK_WINDOW(native.window);
  gtk_window_set_title(window, form.Caption().c_str());
  Restyle(native.window, native.style, native.css,
          std::string("window { background-color: ") + CssColor(form.Color()) + "; background-image: none; }");
  gtk_window_move(window, Px(form.Left()), Px(form.Top()));
}

// ---- Timers and signals ----

gboolean TimerRunOut(gpointer data) {
  // Painted before a block: no handler runs until the block is over.
  if (!gHolding) static_cast<TTimer*>(data)->Tick();
  return G_SOURCE_CONTINUE;
}

void ArmTimer(TTimer& timer) {
  auto found = gTimers.find(&timer);
  if (found != gTimers.end()) {
    g_source_remove(found->second);
    gTimers.erase(found);
  }
  if (timer.Enabled() && timer.Interval() > 0 && NativeOf(timer.Owner()))
    gTimers[&timer] = g_timeout_add(static_cast<guint>(timer.Interval()), TimerRunOut, &timer);
}

gboolean CloseForm(gpointer data) {
  TForm& form = *static_cast<TForm*>(data);
  if (gHolding) {
    gCloseHeld = true;
    return G_SOURCE_CONTINUE;
  }
  if (!form.Closed()) form.Close();
  return G_SOURCE_CONTINUE;
}

gboolean CloseFormOnce(gpointer data) {
  CloseForm(data);
  return G_SOURCE_REMOVE;
}

// SIGTERM, SIGHUP (a lost terminal or session) and SIGINT close the window as
// its close button does, so that the close runs and saves what is pending.
void CloseOnTerminationSignals(TForm& form) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT})
    NativeOf(form)->signalSources.push_back(g_unix_signal_add(signal, CloseForm, &form));
}

// ---- Screen and scale ----

bool gStarted = false;
bool gDisplayFailed = false;

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

// The toolkit once, before the first window. X11 first: the form places its
// window itself, which only X11 allows.
bool StartToolkit() {
  if (gStarted || gDisplayFailed) return gStarted;
  g_set_prgname(kProgramClass);
  gdk_set_allowed_backends("x11,*");
  // GTK draws at a whole multiple itself, crisp, pictures and theme alike;
  // where the desktop has not chosen one, the screen's density does. Only
  // what is left over is scaled here.
  Display* display = XOpenDisplay(nullptr);
  bool scaleChosen = false;
  if (display && !std::getenv("GDK_SCALE")) {
    int whole = static_cast<int>(std::floor(screen_scale::ScreenScale(display)));
    scaleChosen = whole >= 2 && setenv("GDK_SCALE", std::to_string(whole).c_str(), 1) == 0;
  }
  // Nothing here draws with OpenGL; probing for it would load the whole
  // software renderer (50 MB) on a machine without a GPU driver.
  bool glChosen = !std::getenv("GDK_GL") && setenv("GDK_GL", "disable", 1) == 0;
  bool started = gtk_init_check(nullptr, nullptr);
  if (glChosen) unsetenv("GDK_GL");
  // Set once GTK is up: GTK's own start-up would drop it without freeing it.
  if (started) gdk_set_program_class(kProgramClass);
  if (scaleChosen) unsetenv("GDK_SCALE");  // not for the programs this one starts
  if (display) XCloseDisplay(display);  // after GTK's own connection is up, so the server stays
  if (!started) {
    gDisplayFailed = true;
    return false;
  }
  gStarted = true;
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  GdkMonitor* monitor = PrimaryMonitor();
  gWindowScale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  double scale = GDK_IS_X11_DISPLAY(gdkDisplay) ? screen_scale::ScreenScale(gdk_x11_display_get_xdisplay(gdkDisplay))
                                             : screen_scale::PositiveNumber(std::getenv("FLTK_SCALING_FACTOR"));
  gScale = std::max(scale, static_cast<double>(gWindowScale));
  // GTK's own dialogs (the folder chooser) and the theme's text follow the
  // same density as the form.
  g_object_set(gtk_settings_get_default(), "gtk-xft-dpi",
               static_cast<int>(std::lround(screen_scale::kDesignDpi * gScale / gWindowScale * 1024)), nullptr);
  gdk_event_handler_set(DispatchEvent, nullptr, nullptr);
  SetProgramIcon();
  return true;
}

// ---- Work off the window's thread (RunWork) ----

constexpr int kDefaultDoubleClickMs = 400;

struct Work {
  std::thread thread;
  std::function<void()> done;
};
Work gWork;

gboolean WorkEnded(gpointer) {
  gWork.thread.join();
  std::function<void()> done = std::move(gWork.done);
  done();
  return G_SOURCE_REMOVE;
}

// ---- The open-file dialog: the desktop's chooser ----

// The deepest existing folder on the way to `path`; empty when there is none.
std::string NearestFolder(std::string path) {
  while (!path.empty() && !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    path.erase(slash == 0 ? 1 : slash);
  }
  return path;
}

// The chooser empties the name whenever it opens a folder, a name typed as
// a folder's among them; the name goes back, so that accepting picks the
// folder now shown. A name the user typed instead is kept.
struct NameKeeper {
  GtkFileChooser* chooser;
  std::string name;
  guint idle = 0;

  static gboolean PutBack(gpointer data) {
    auto* keeper = static_cast<NameKeeper*>(data);
    keeper->idle = 0;
    gchar* now = gtk_file_chooser_get_current_name(keeper->chooser);
    if (now && !*now) gtk_file_chooser_set_current_name(keeper->chooser, keeper->name.c_str());
    g_free(now);
    return G_SOURCE_REMOVE;
  }

  static void FolderChanged(GtkFileChooser* chooser, gpointer data) {
    auto* keeper = static_cast<NameKeeper*>(data);
    gchar* now = gtk_file_chooser_get_current_name(chooser);
    if (now && *now && !std::strchr(now, '/')) keeper->name = now;
    g_free(now);
    if (keeper->idle == 0) keeper->idle = g_idle_add(PutBack, keeper);
  }
};

// The chooser takes the size it had last time (the desktop keeps it) as it
// is realized; it is made as large as the form's window instead, never
// larger than the screen, and centred on its window once shown.
constexpr int kChooserWidth = 733, kChooserHeight = 480;

GdkRectangle ChooserArea() {
  GdkMonitor* monitor = PrimaryMonitor();
  GdkRectangle area = {0, 0, Px(kChooserWidth), Px(kChooserHeight)};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

void ChooserSize(int* width, int* height) {
  GdkRectangle area = ChooserArea();
  *width = std::min(Px(kChooserWidth), area.width);
  *height = std::min(Px(kChooserHeight), area.height);
}

void SizeChooser(GtkWidget* widget, gpointer) {
  int width = 0, height = 0;
  ChooserSize(&width, &height);
  gtk_window_set_default_size(GTK_WINDOW(widget), width, height);
}

void PlaceChooser(GtkWidget* widget, gpointer) {
  GtkWindow* box = GTK_WINDOW(widget);
  int width = 0, height = 0;
  ChooserSize(&width, &height);
  gtk_window_resize(box, width, height);
  GtkWindow* parent = gtk_window_get_transient_for(box);
  if (!parent) return;
  GdkRectangle area = ChooserArea();
  int x = 0, y = 0, parentWidth = 0, parentHeight = 0;
  gtk_window_get_position(parent, &x, &y);
  gtk_window_get_size(parent, &parentWidth, &parentHeight);
  x = std::max(area.x, std::min(x + (parentWidth - width) / 2, area.x + area.width - width));
  y = std::max(area.y, std::min(y + (parentHeight - height) / 2, area.y + area.height - height));
  gtk_window_move(box, x, y);
}

}  // namespace

namespace backend {

void Initialize() {
  if (!StartToolkit()) {
    std::fprintf(stderr, "cannot open display\n");
    std::exit(1);
  }
}

void FormCreated(TForm& form) {
  if (form.backendData || !StartToolkit()) return;
  auto* native = new FormNative;
  form.backendData = native;
  native->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(native->window);
  gtk_window_set_resizable(GTK_WINDOW(native->window), FALSE);
  gtk_window_set_role(GTK_WINDOW(native->window), "installer");
  g_signal_connect(native->window, "delete-event", G_CALLBACK(OnDeleteEvent), &form);
  native->fixed = gtk_fixed_new();
  gtk_widget_set_size_request(native->fixed, Px(form.ClientWidth()), Px(form.ClientHeight()));
  gtk_container_add(GTK_CONTAINER(native->window), native->fixed);
  gtk_widget_show(native->fixed);
  // Pictures and labels first, beneath the other controls.
  std::vector<TControl*> order = form.Controls();
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    return (a->TabOrder() >= 0) < (b->TabOrder() >= 0);
  });
  for (TControl* control : order) {
    auto* controlNative = new Native;
    controlNative->widget = MakeWidget(*control);
    control->backendData = controlNative;
    gtk_fixed_put(GTK_FIXED(native->fixed), controlNative->widget, 0, 0);
    MirrorControl(*control);
  }
  // The field is named by the text above it.
  TLabel* label = PageLabel(form);
  for (TControl* control : form.Controls())
    if (label && dynamic_cast<TEdit*>(control))
      atk_object_add_relationship(gtk_widget_get_accessible(NativeOf(*control)->widget), ATK_RELATION_LABELLED_BY,
                                  gtk_widget_get_accessible(NativeOf(*label)->widget));
  SetFocusChain(form);
  MirrorForm(form);
  for (TTimer* timer : form.Timers()) ArmTimer(*timer);
}

void ControlChanged(TControl& control) {
  Native* native = NativeOf(control);
  FormNative* form = NativeOf(control.Owner());
  if (!native || !form) return;
  bool pageText =
      dynamic_cast<TLabel*>(&control) && control.ShownText() != gtk_label_get_text(GTK_LABEL(native->widget));
  bool hadFocus = gtk_widget_has_focus(native->widget);
  MirrorControl(control);
  SetFocusChain(control.Owner());
  if (pageText) {
    PageChanged(control.Owner());
  } else if (hadFocus && !Focusable(control) && !dynamic_cast<TEdit*>(&control)) {
    // A control hidden or disabled with the focus takes it along; the
    // keyboard keeps working when it goes to the default button.
    FocusFirst(control.Owner());
  }
}

void FormChanged(TForm& form) {
  if (NativeOf(form)) MirrorForm(form);
}

void TimerChanged(TTimer& timer) { ArmTimer(timer); }

namespace {

void OnPainted(GdkFrameClock*, gpointer data) { *static_cast<bool*>(data) = true; }

gboolean WakeUp(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

// Paints the window and waits until the screen has it, running no handler
// meanwhile: the caller is about to block, and no click may run in between.
// Input that comes meanwhile is handled afterwards, in its order.
void RepaintNow(TForm& form) {
  FormNative* native = NativeOf(form);
  if (!native || !gtk_widget_get_mapped(native->window)) return;
  GdkWindow* window = gtk_widget_get_window(native->window);
  GdkFrameClock* clock = gdk_window_get_frame_clock(window);
  bool painted = false, late = false;
  gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(OnPainted), &painted);
  guint deadline = g_timeout_add(1000, WakeUp, &late);
  gtk_widget_queue_draw(native->window);
  gHolding = true;
  while (!painted && !late) g_main_context_iteration(nullptr, TRUE);
  gHolding = false;
  g_signal_handler_disconnect(clock, handler);
  if (!late) g_source_remove(deadline);
  gdk_display_sync(gdk_window_get_display(window));
  for (GdkEvent* event : gHeldInput) {
    gdk_event_put(event);
    gdk_event_free(event);
  }
  gHeldInput.clear();
  if (gCloseHeld) {
    gCloseHeld = false;
    g_idle_add(CloseFormOnce, &form);
  }
}

void RunLoop(TForm& form) {
  FormNative* native = NativeOf(form);
  if (!native) return;
  CloseOnTerminationSignals(form);
  MirrorForm(form);
  gtk_widget_show(native->window);
  AnnouncePage(&form);  // the first page
  while (!form.Closed()) g_main_context_iteration(nullptr, TRUE);
}

void FormClosed(TForm& form) {
  FormNative* native = NativeOf(form);
  if (!native) return;
  for (TControl* control : form.Controls()) {
    Native* controlNative = NativeOf(*control);
    if (controlNative && controlNative->style) g_object_unref(controlNative->style);
    delete controlNative;
    control->backendData = nullptr;
  }
  for (guint source : native->signalSources) g_source_remove(source);
  if (native->pageIdle) g_source_remove(native->pageIdle);
  form.backendData = nullptr;
  for (TTimer* timer : form.Timers()) ArmTimer(*timer);
  gtk_widget_destroy(native->window);
  g_object_unref(native->window);
  if (native->style) g_object_unref(native->style);
  delete native;
  gdk_display_flush(gdk_display_get_default());
}

bool RunOpenDialog(TOpenDialog& dialog, TForm& owner) {
  if (!StartToolkit()) return false;
  FormNative* native = NativeOf(owner);
  GtkWindow* parent = native ? GTK_WINDOW(native->window) : nullptr;
  GtkWidget* box = gtk_file_chooser_dialog_new(dialog.Title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                               "_Cancel", GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(box);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER_ON_PARENT);
  g_signal_connect_after(box, "realize", G_CALLBACK(SizeChooser), nullptr);
  g_signal_connect_after(box, "map", G_CALLBACK(PlaceChooser), nullptr);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  std::string folder = dialog.InitialDir;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  // A folder still to be made opens at its nearest existing parent.
  folder = NearestFolder(folder);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_set_current_name(chooser, dialog.FileName.c_str());
  NameKeeper keeper{chooser, dialog.FileName};
  g_signal_connect(box, "current-folder-changed", G_CALLBACK(NameKeeper::FolderChanged), &keeper);
  bool accepted = false;
  while (!accepted && gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(chooser);
    // A refused name keeps the dialog open.
    if (name) accepted = dialog.AcceptName(name);
    g_free(name);
  }
  if (keeper.idle) g_source_remove(keeper.idle);
  gtk_widget_destroy(box);
  return accepted;
}

// In units, so that the form centres itself in units too.
void ScreenSize(int* width, int* height) {
  *width = *height = 0;
  if (!StartToolkit()) return;
  GdkMonitor* monitor = PrimaryMonitor();
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  *width = static_cast<int>(area.width * gWindowScale / gScale);
  *height = static_cast<int>(area.height * gWindowScale / gScale);
}

// A window manager draws its own frame; the client area is sized as on the
// platform the window was designed for.
TFrame WindowFrame() { return kStandardFrame; }

// Measured at the size shown, given in units rounded up, so the text fits.
void MeasureText(const TFont& font, const std::string& text, int* width, int* height) {
  *width = *height = 0;
  PangoContext* context = StartToolkit() ? gdk_pango_context_get()
                                         : pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* description = PangoFont(font);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, text.c_str(), -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  pango_font_description_free(description);
  g_object_unref(layout);
  g_object_unref(context);
  *width = static_cast<int>(std::ceil(w * gWindowScale / gScale));
  *height = static_cast<int>(std::ceil(h * gWindowScale / gScale));
}

bool DisplayAvailable() { return StartToolkit(); }

void ShowException(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  if (!StartToolkit()) return;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", message);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

long long NowMs() { return g_get_monotonic_time() / 1000; }

// The desktop's own setting, through GTK.
int DoubleClickMs() {
  if (!StartToolkit()) return kDefaultDoubleClickMs;
  int ms = 0;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
  return ms > 0 ? ms : kDefaultDoubleClickMs;
}

// The work runs on a thread of its own; as it ends, the loop joins it and
// runs what follows on the window's thread.
void RunWork(TForm&, std::function<void()> work, std::function<void()> done) {
  gWork.done = std::move(done);
  auto run = [work] {
    work();
    g_idle_add(WorkEnded, nullptr);  // GLib's sources may be added from any thread
  };
  try {
    gWork.thread = std::thread(run);
  } catch (const std::system_error&) {  // no thread to be had: the work runs here
    work();
    std::function<void()> then = std::move(gWork.done);
    then();
  }
}

}  // namespace backend
}  // namespace forms

// This backend is loaded as a module (forms_module.h).
extern "C" __attribute__((visibility("default"))) const forms::FormsModuleCalls* vxr4_forms_module_calls() {
  using namespace forms::backend;
  static const forms::FormsModuleCalls calls = {
      Initialize,  FormCreated, ControlChanged, FormChanged, TimerChanged,     RepaintNow,    RunLoop,
      FormClosed,  RunOpenDialog, ScreenSize,   WindowFrame, MeasureText,      DisplayAvailable, ShowException,
      NowMs,       DoubleClickMs, RunWork,
  };
  return &calls;
}
