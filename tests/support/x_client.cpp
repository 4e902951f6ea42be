// Xlib and XTest behind the XClient interface.
#include "tests/support/x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <thread>
#include <type_traits>

#include "tests/support/x_handles.h"
#include "tests/support/x_image.h"

namespace tolmarin::e2e {
namespace {

// WindowId values are handed to Xlib as Window with no conversion; this assert keeps the two the
// same type.
static_assert(std::is_same_v<WindowId, Window>);

// Used by wait_for_window; ping polls at a tenth of it, 1 ms.
constexpr auto kWindowPollInterval = std::chrono::milliseconds(10);

// The viewer's window can vanish between two requests; a failed request must not end the test
// process, which is what Xlib's default handler does. Callers check results instead.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

// Packs the server's image into rows of 3 bytes a pixel: a 640 by 480 grab gives 1920-byte rows,
// 921600 bytes in all.
RgbImage to_rgb(const XImage& image) {
  RgbImage out{.width = image.width, .height = image.height, .rgb = {}};
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * RgbImage::kBytesPerPixel;
  out.rgb.resize(row_bytes * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    copy_rgb_row(image, y, out.rgb.data() + static_cast<std::size_t>(y) * row_bytes);
  }
  return out;
}

}  // namespace

// Holds the display and the atoms interned once in the XClient constructor, so each request does
// not ask the server for them again.
struct XClient::Connection {
  DisplayHandle display;
  Atom net_wm_pid = 0;
  Atom wm_protocols = 0;
  Atom wm_delete_window = 0;

  Display* get() const { return display.get(); }
  Window root() const { return DefaultRootWindow(display.get()); }

  // Also false when the attributes cannot be read, e.g. for a window already destroyed, since the
  // error handler lets that request fail quietly.
  bool viewable(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(get(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  // Reads one 32-bit item of _NET_WM_PID; a window without the property, or with one of another
  // type, size or count, gives nothing.
  std::optional<pid_t> pid_of(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(get(), window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &raw) != Success) {
      return std::nullopt;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (type != XA_CARDINAL || format != 32 || count != 1) return std::nullopt;
    // Format-32 properties come back as longs.
    return static_cast<pid_t>(*reinterpret_cast<const long*>(data.get()));
  }

  // Walks the whole tree below the root, root excluded; a window destroyed mid-walk fails
  // XQueryTree and its subtree is skipped.
  std::vector<Window> all_windows() const {
    std::vector<Window> result;
    std::vector<Window> pending{root()};
    while (!pending.empty()) {
      const Window parent = pending.back();
      pending.pop_back();
      Window root_return = 0;
      Window parent_return = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(get(), parent, &root_return, &parent_return, &children, &count) == 0) {
        continue;
      }
      std::unique_ptr<Window, XFreeDeleter> owned(children);
      for (unsigned int i = 0; i < count; ++i) {
        result.push_back(children[i]);
        pending.push_back(children[i]);
      }
    }
    return result;
  }
};

// The error handler is set for the whole process before the display opens, so failures of the
// first requests do not end the test either.
XClient::XClient(const std::string& display_name) : connection_(std::make_unique<Connection>()) {
  XSetErrorHandler(ignore_x_error);
  connection_->display = open_display(display_name);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // XTest is required because every pointer, button and key method fakes its input through it.
  if (!XTestQueryExtension(connection_->get(), &event_base, &error_base, &major, &minor)) {
    throw std::runtime_error("display " + display_name + " has no XTest");
  }
  // False creates the atoms if the server lacks them, so later comparisons always have a real
  // atom.
  connection_->net_wm_pid = XInternAtom(connection_->get(), "_NET_WM_PID", False);
  connection_->wm_protocols = XInternAtom(connection_->get(), "WM_PROTOCOLS", False);
  connection_->wm_delete_window = XInternAtom(connection_->get(), "WM_DELETE_WINDOW", False);
}

XClient::~XClient() = default;

int XClient::screen_width() const {
  return DisplayWidth(connection_->get(), 0);
}
int XClient::screen_height() const {
  return DisplayHeight(connection_->get(), 0);
}

// By the ICCCM convention a window manager of screen 0 owns the WM_S0 selection; a manager that
// never takes it reads as not running.
bool XClient::window_manager_running() {
  const Atom selection = XInternAtom(connection_->get(), "WM_S0", False);
  return XGetSelectionOwner(connection_->get(), selection) != None;
}

std::optional<WindowId> XClient::find_window_of(pid_t pid) {
  for (Window window : connection_->all_windows()) {
    // The first window in walk order whose _NET_WM_PID matches and that is viewable.
    if (connection_->pid_of(window) == pid && connection_->viewable(window)) return window;
  }
  return std::nullopt;
}

std::optional<WindowId> XClient::find_window_named(std::string_view caption) {
  for (Window window : connection_->all_windows()) {
    // An exact match; a window without WM_NAME gives nothing, which never equals a caption.
    if (text_property(window, "WM_NAME") == caption && connection_->viewable(window)) {
      return window;
    }
  }
  return std::nullopt;
}

std::optional<WindowId> XClient::wait_for_window(pid_t pid, std::string_view caption,
                                                 std::chrono::milliseconds timeout) {
  // Searches once before checking the deadline, so a zero timeout still looks once.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto window = find_window_of(pid)) return window;
    if (auto window = find_window_named(caption)) return window;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kWindowPollInterval);
  }
}

std::optional<std::string> XClient::text_property(WindowId window, std::string_view property) {
  // True only finds existing atoms: a property name the server has never heard of cannot be on any
  // window, so nothing is returned at once.
  const Atom atom = XInternAtom(connection_->get(), std::string(property).c_str(), True);
  if (atom == None) return std::nullopt;
  // At most 1024 longs, i.e. 4096 bytes, are asked for; longer text comes back cut.
  constexpr long kMaxLongs = 1024;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(connection_->get(), window, atom, 0, kMaxLongs, False, AnyPropertyType,
                         &type, &format, &count, &remaining, &raw) != Success) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  // Any 8-bit type is accepted, e.g. STRING or UTF8_STRING; for format 8 the count is in bytes.
  if (type == None || format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

// The position is the window's origin translated to root coordinates, whatever windows lie
// between; the size comes from its attributes.
std::optional<WindowGeometry> XClient::geometry(WindowId window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(connection_->get(), window, &attributes) == 0) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(connection_->get(), window, connection_->root(), 0, 0, &x, &y,
                             &child)) {
    return std::nullopt;
  }
  return WindowGeometry{
      .root_x = x, .root_y = y, .width = attributes.width, .height = attributes.height};
}

std::optional<SizeHints> XClient::normal_hints(WindowId window) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(connection_->get(), window, &hints, &supplied) == 0) return std::nullopt;
  SizeHints result;
  // A bound the hints do not supply is left as SizeHints' default.
  if (hints.flags & PMinSize) {
    result.min_width = hints.min_width;
    result.min_height = hints.min_height;
  }
  if (hints.flags & PMaxSize) {
    result.max_width = hints.max_width;
    result.max_height = hints.max_height;
  }
  return result;
}

std::vector<std::string> XClient::wm_protocols(WindowId window) {
  Atom* raw = nullptr;
  int count = 0;
  std::vector<std::string> names;
  // No WM_PROTOCOLS property gives an empty list; an atom whose name cannot be fetched is left
  // out.
  if (XGetWMProtocols(connection_->get(), window, &raw, &count) == 0) return names;
  std::unique_ptr<Atom, XFreeDeleter> atoms(raw);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(connection_->get(), raw[i]));
    if (name) names.emplace_back(name.get());
  }
  return names;
}

std::optional<RgbImage> XClient::grab(WindowId window) {
  XWindowAttributes attributes;
  // Grabs the whole window at its current size; when XGetImage fails, e.g. for a window that is
  // not viewable, the error is ignored and nothing is returned.
  if (XGetWindowAttributes(connection_->get(), window, &attributes) == 0) return std::nullopt;
  ImageHandle image(XGetImage(connection_->get(), window, 0, 0,
                              static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
  if (!image) return std::nullopt;
  return to_rgb(*image);
}

void XClient::focus(WindowId window) {
  // When the window stops being viewable the focus goes back to the pointer root; the sync makes
  // the focus change take effect before returning.
  XSetInputFocus(connection_->get(), window, RevertToPointerRoot, CurrentTime);
  sync();
}

std::optional<WindowId> XClient::focused_window() {
  Window window = 0;
  int revert = 0;
  XGetInputFocus(connection_->get(), &window, &revert);
  // None and PointerRoot are focus modes, not windows, so both give nothing.
  if (window == None || window == PointerRoot) return std::nullopt;
  return window;
}

Point XClient::pointer() {
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  XQueryPointer(connection_->get(), connection_->root(), &root, &child, &root_x, &root_y, &x, &y,
                &buttons);
  // Root coordinates, which is why the window-relative ones are dropped.
  return {.x = root_x, .y = root_y};
}

void XClient::move_pointer_on_screen(int root_x, int root_y) {
  // The sync means the server has handled the motion before this returns, so the next request sees
  // the pointer already moved.
  XTestFakeMotionEvent(connection_->get(), DefaultScreen(connection_->get()), root_x, root_y,
                       CurrentTime);
  sync();
}

void XClient::move_pointer_in(WindowId window, int x, int y) {
  int root_x = 0, root_y = 0;
  Window child = 0;
  // Window coordinates become root ones: pixel (10, 20) in a window whose origin is at (100, 50)
  // becomes (110, 70).
  XTranslateCoordinates(connection_->get(), window, connection_->root(), x, y, &root_x, &root_y,
                        &child);
  move_pointer_on_screen(root_x, root_y);
}

void XClient::click(unsigned button) {
  // Press and release go out together and are synced as one click.
  XTestFakeButtonEvent(connection_->get(), button, True, CurrentTime);
  XTestFakeButtonEvent(connection_->get(), button, False, CurrentTime);
  sync();
}

void XClient::press_button(unsigned button) {
  XTestFakeButtonEvent(connection_->get(), button, True, CurrentTime);
  sync();
}

void XClient::release_button(unsigned button) {
  XTestFakeButtonEvent(connection_->get(), button, False, CurrentTime);
  sync();
}

// Takes a keysym name such as "a", "A" or "Return"; false, with nothing sent, when the name is
// unknown or no key gives the symbol.
bool XClient::type_key(std::string_view keysym_name) {
  Display* display = connection_->get();
  const KeySym symbol = XStringToKeysym(std::string(keysym_name).c_str());
  if (symbol == NoSymbol) return false;
  const KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  // Shift is held only when the symbol is on the key's shifted level and not its plain one, e.g.
  // "A" on the a/A key; for "a" no shift is sent.
  const bool needs_shift = XkbKeycodeToKeysym(display, code, 0, 0) != symbol &&
                           XkbKeycodeToKeysym(display, code, 0, 1) == symbol;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (needs_shift) XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (needs_shift) XTestFakeKeyEvent(display, shift, False, CurrentTime);
  sync();
  return true;
}

// Sends the WM_DELETE_WINDOW protocol message a window manager's close button would; with an empty
// event mask XSendEvent delivers it to the client that created the window.
void XClient::send_close_request(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = connection_->wm_protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(connection_->wm_delete_window);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(connection_->get(), window, False, NoEventMask, &event);
  sync();
}

bool XClient::ping(WindowId window, std::chrono::milliseconds timeout) {
  Display* display = connection_->get();
  const Atom net_wm_ping = XInternAtom(display, "_NET_WM_PING", False);
  // A fixed timestamp the answer must echo in l[1] to count as the answer to this ping.
  constexpr Time kPingTime = 4242;
  // A client answers by sending the message back to the root window, for the clients that
  // select substructure events there. Redirection is left alone: a window manager may hold it.
  XSelectInput(display, connection_->root(), SubstructureNotifyMask);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = connection_->wm_protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(net_wm_ping);
  event.xclient.data.l[1] = kPingTime;
  // l[2] carries the window being pinged.
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  sync();
  bool answered = false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Every pending event is read, and those that are not the answer are dropped; false when the
  // timeout runs out first.
  while (!answered && std::chrono::steady_clock::now() < end) {
    while (!answered && XPending(display) > 0) {
      XEvent reply;
      XNextEvent(display, &reply);
      answered = reply.type == ClientMessage &&
                 reply.xclient.message_type == connection_->wm_protocols &&
                 static_cast<Atom>(reply.xclient.data.l[0]) == net_wm_ping &&
                 reply.xclient.data.l[1] == kPingTime;
    }
    if (!answered) std::this_thread::sleep_for(kWindowPollInterval / 10);
  }
  // Stops selecting on the root again, so later substructure events do not pile up in this
  // connection's queue.
  XSelectInput(display, connection_->root(), NoEventMask);
  sync();
  return answered;
}

// An override-redirect window is neither moved nor framed by a window manager; it is black and
// raised above the others, and it stays until destroy is called with it.
WindowId XClient::cover(int root_x, int root_y, int width, int height) {
  Display* display = connection_->get();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, 0);
  const Window window =
      XCreateWindow(display, connection_->root(), root_x, root_y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  sync();
  return window;
}

void XClient::destroy(WindowId window) {
  XDestroyWindow(connection_->get(), window);
  sync();
}

// Replaces the whole RESOURCE_MANAGER property of the root window; Xlib clients read this string
// when they open the display, so it is set before the viewer starts.
void XClient::set_resources(std::string_view resources) {
  Display* display = connection_->get();
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  sync();
}

void XClient::sync() {
  // Waits until the server has handled every request sent so far, keeping queued events; any
  // errors reach the handler that ignores them.
  XSync(connection_->get(), False);
}

}  // namespace tolmarin::e2e
