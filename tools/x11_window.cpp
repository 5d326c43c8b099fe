// SPDX-License-Identifier: GPL-3.0-or-later
// What the platform's tests do to a window from outside, through the X
// server:
//   x11_window shot WINDOW FILE   writes the window's pixels as a binary PPM
//   x11_window close WINDOW       asks the window to close, as its close
//                                 button does (WM_DELETE_WINDOW)
// WINDOW is the decimal X window id (as xdotool prints it).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int shot(Display* display, Window window, const char* path) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return 1;
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long value = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>((value & image->red_mask) >> 16),
                                    static_cast<unsigned char>((value & image->green_mask) >> 8),
                                    static_cast<unsigned char>(value & image->blue_mask)};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  XDestroyImage(image);
  return std::fclose(out) == 0 ? 0 : 1;
}

int close_window(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x11_window shot WINDOW FILE | close WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_window: cannot open the display\n");
    return 1;
  }
  const std::string command = argv[1];
  const Window window = std::strtoul(argv[2], nullptr, 10);
  int result = 2;
  if (command == "shot" && argc == 4) result = shot(display, window, argv[3]);
  if (command == "close") result = close_window(display, window);
  XCloseDisplay(display);
  return result;
}
