// Prints the text of the X11 selection a middle click pastes (PRIMARY) as
// another client of the display gets it: the tests' reader of what the
// program put there, written against the X protocol, not Qt. It waits as
// long as the owner takes to answer; a hang is ctest's to end.
//
// Exit status 0 with the text (UTF-8) on its output; 1 where the selection
// holds no text (no owner, or it refused to give UTF8_STRING); 2 where the
// display or the answer failed. What went wrong goes to its errors.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fail(int status, const std::string& why) {
  std::fprintf(stderr, "selection_reader: %s\n", why.c_str());
  return status;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return a;
}

}  // namespace

int main() {
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c) != 0) {
    const char* display = std::getenv("DISPLAY");
    return fail(2, std::string("cannot connect to the display ") +
                       (display != nullptr ? display : "(DISPLAY unset)"));
  }
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number && screen.rem > 0; ++i) xcb_screen_next(&screen);
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
  const xcb_atom_t into = atom(c, "KELO_SELECTION_READ");
  const xcb_atom_t incr = atom(c, "INCR");
  if (utf8 == XCB_ATOM_NONE || into == XCB_ATOM_NONE || incr == XCB_ATOM_NONE)
    return fail(2, "the display named no atoms");
  xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, utf8, into, XCB_CURRENT_TIME);
  xcb_flush(c);
  xcb_atom_t property = XCB_ATOM_NONE;
  for (;;) {
    xcb_generic_event_t* event = xcb_wait_for_event(c);
    if (event == nullptr) return fail(2, "the display closed the connection");
    const bool notify = (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
    if (notify) property = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
    std::free(event);
    if (notify) break;
  }
  if (property == XCB_ATOM_NONE)
    return fail(1, "the selection holds no text (no owner, or it gave no UTF8_STRING)");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
      nullptr);
  if (reply == nullptr) return fail(2, "the answer could not be read");
  int status = 0;
  if (reply->type == incr)
    status = fail(2, "the answer came in parts (INCR), which this reader does not take");
  else if (reply->type != utf8 || reply->format != 8)
    status = fail(2, "the answer is not UTF8_STRING");
  else
    std::fwrite(xcb_get_property_value(reply), 1, std::size_t(xcb_get_property_value_length(reply)),
                stdout);
  std::free(reply);
  xcb_disconnect(c);
  return status;
}
