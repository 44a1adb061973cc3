/*
 * Picks a font file through fontconfig and handles window questions through Xlib, on a connection
 * separate from Allegro's. The window functions get the X window id from Allegro and do nothing,
 * or return false, without a display or connection. Maximising and the outer size concern the
 * window the window manager handles, so those functions first climb to it with toplevel(), while
 * the client size and the pointer test use Allegro's own window.
 */
#include "shell/platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <allegro5/allegro_x.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace platform {

namespace {

std::string match_font(const char* pattern_text) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
  if (!pattern) return file;
  // Set before the substitutions, so that bitmap faces, which have no outline to scale, rank lower
  // in the match. FcFontMatch expects both substitutions to have been applied to the pattern.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      // The path belongs to the match, so it is copied before the match is destroyed.
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// The shell's own connection for window-manager queries; Allegro keeps its
// connection private.
Display* xdisplay() {
  // Opened once, at the first call. A failed open is remembered too: later calls get the same null
  // and do not try again.
  static Display* dpy = XOpenDisplay(nullptr);
  return dpy;
}

// The toplevel ancestor of the Allegro window: the one the window manager
// manages (it carries WM_STATE), else the child of the root.
Window toplevel(Display* dpy, Window w) {
  // With True the atom is looked up, not created. None means that no client has ever named
  // WM_STATE, so the property test is skipped and the climb ends at the child of the root.
  Atom wm_state = XInternAtom(dpy, "WM_STATE", True);
  Window last_below_root = w;
  Window cur = w;
  for (int depth = 0; depth < 32; depth++) {
    if (wm_state != None) {
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      // A read of length 0 fetches no content, only the type. A window without the property still
      // gives Success, with type None, so the type decides and not the return value.
      if (XGetWindowProperty(dpy, cur, wm_state, 0, 0, False, AnyPropertyType, &type, &format, &n,
                             &after, &data) == Success) {
        if (data) XFree(data);
        if (type != None) return cur;
      }
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    // If the query fails on the way up, the result is the window passed in, because
    // last_below_root changes only once the root is reached.
    if (!XQueryTree(dpy, cur, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root || parent == None) {
      last_below_root = cur;
      break;
    }
    cur = parent;
  }
  return last_below_root;
}

}  // namespace

std::string find_font_file() {
  if (!FcInit()) return std::string();
  std::string file = match_font("Arial");
  // The match is the nearest face and not an exact one, so this second try runs only when the
  // first gave no file at all.
  if (file.empty()) file = match_font("sans-serif");
  return file;
}

void request_maximize(ALLEGRO_DISPLAY* d) {
  Display* dpy = xdisplay();
  if (!dpy || !d) return;
  Window w = toplevel(dpy, al_get_x_window_id(d));
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
  ev.xclient.data.l[1] = (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  ev.xclient.data.l[2] = (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  ev.xclient.data.l[3] = 1;  // normal application
  // The request goes to the root window with the substructure masks because the window manager
  // listens there. It is only a request: the window may change later or not at all.
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &ev);
  // The event would otherwise wait in this connection's output buffer until some later call
  // happened to send it.
  XFlush(dpy);
}

bool is_maximized(ALLEGRO_DISPLAY* d) {
  Display* dpy = xdisplay();
  if (!dpy || !d) return false;
  Window w = toplevel(dpy, al_get_x_window_id(d));
  // If nobody has created this atom, no window can carry the property, so the answer is already
  // no.
  Atom state = XInternAtom(dpy, "_NET_WM_STATE", True);
  if (state == None) return false;
  Atom horz = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom vert = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = nullptr;
  bool h = false, v = false;
  if (XGetWindowProperty(dpy, w, state, 0, 64, False, XA_ATOM, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    // Xlib hands back 32-bit items as an array of long, which is 8 bytes each on 64-bit Linux, so
    // the data can be read as Atom directly. The 64 in the request counts 32-bit units, thus at
    // most 64 states.
    Atom* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < n; i++) {
      if (atoms[i] == horz) h = true;
      if (atoms[i] == vert) v = true;
    }
    XFree(data);
  }
  return h && v;
}

bool real_window_size(ALLEGRO_DISPLAY* d, int* w, int* h) {
  Display* dpy = xdisplay();
  if (!dpy || !d) return false;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, al_get_x_window_id(d), &attrs)) return false;
  *w = attrs.width;
  *h = attrs.height;
  return true;
}

bool toplevel_window_size(ALLEGRO_DISPLAY* d, int* w, int* h) {
  Display* dpy = xdisplay();
  if (!dpy || !d) return false;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, toplevel(dpy, al_get_x_window_id(d)), &attrs)) return false;
  *w = attrs.width;
  *h = attrs.height;
  return true;
}

bool pointer_above_client(ALLEGRO_DISPLAY* d) {
  Display* dpy = xdisplay();
  if (!dpy || !d) return false;
  Window root, child;
  int rx, ry, wx, wy;
  unsigned int mask;
  if (!XQueryPointer(dpy, al_get_x_window_id(d), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    return false;
  }
  // Coordinates are relative to the window's top left corner and y grows downwards, so -1 is the
  // row just above it. The x position plays no part.
  return wy < 0;
}

void keep_freed_memory() {
  // Up to 512 MiB of freed heap stays with the process, and blocks below
  // 64 MiB come from the heap rather than from mappings of their own.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
}

}  // namespace platform
