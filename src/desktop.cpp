// desktop.cpp: the game's window on an X desktop: full screen or a window, scaled, switched at any moment
#include "desktop.h"

#include <allegro.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/clock.h"
#include "input/keys.h"
#include "display/redraw.h"
#include "display/screen_copy.h"
#include "platform_x11.h"

// The library's window icon, an XPM it shows unless told otherwise.
extern "C" void *allegro_icon;

static const int FRAME_W = 640, FRAME_H = 480;

// A window manager's frame is not known before the window is shown; this much room is
// left for it when choosing a window's scale: borders and a title bar of common themes.
static const int FRAME_ALLOWANCE_W = 16, FRAME_ALLOWANCE_H = 48;

// After a switch the window manager needs a moment to give the window its size and the
// focus; a focus still elsewhere after this long is a loss.
static const long long SETTLE_NS = 1000000000LL;

// The icon sizes drawn at build time, each as width, height and ARGB pixels.
static const unsigned int ICON_32[] = {
#include "window_icon_32.inc"
};
static const unsigned int ICON_64[] = {
#include "window_icon_64.inc"
};

static struct {
    Display *x;        // a connection of our own, for questions and properties
    Window root;
    int has_wm;        // an EWMH window manager runs
    int desktop_w, desktop_h;
    int work_x, work_y, work_w, work_h;
    int asked_scale;   // --scale, or 0
    PictureFit fit;    // how the picture fits when no scale is asked for
    int fullscreen;    // the mode now shown
    int focused;       // the window had the focus when last asked
    int losses_silent; // a replay plays its recorded focus losses, not the window's
    int away;          // the focus went elsewhere and has not come back
    long long settle_until;
    int keys_down;     // a switch key has stayed down since the last switch
    int placed;        // the window has been shown as a window, where it now belongs
    long long shape_until;   // the window manager may still be resizing the window
    int shown_w, shown_h;    // the shown window's size the drawing window is centred in
} desk;

static std::atomic<int> switch_requested{0};
static std::atomic<int> focus_changed{0};

void prepare_desktop()
{
    allegro_icon = nullptr;
}

static Atom atom(const char *name)
{
    return XInternAtom(desk.x, name, False);
}

// The first `count` 32-bit values of a root window property; fewer when it is shorter.
static std::vector<long> root_cardinals(const char *name, long count)
{
    std::vector<long> out;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(desk.x, desk.root, atom(name), 0, count, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32) {
        for (unsigned long i = 0; i < items; i++)
            out.push_back(reinterpret_cast<long *>(data)[i]);
    }
    if (data)
        XFree(data);
    return out;
}

static void measure_desktop()
{
    get_desktop_resolution(&desk.desktop_w, &desk.desktop_h);
    desk.has_wm = !root_cardinals("_NET_SUPPORTING_WM_CHECK", 1).empty();
    desk.work_x = desk.work_y = 0;
    desk.work_w = desk.desktop_w;
    desk.work_h = desk.desktop_h;
    std::vector<long> current = root_cardinals("_NET_CURRENT_DESKTOP", 1);
    long index = current.empty() ? 0 : current[0];
    std::vector<long> area = root_cardinals("_NET_WORKAREA", 4 * (index + 1));
    if ((long)area.size() >= 4 * (index + 1) && area[4 * index + 2] > 0 && area[4 * index + 3] > 0) {
        desk.work_x = (int)area[4 * index];
        desk.work_y = (int)area[4 * index + 1];
        desk.work_w = (int)area[4 * index + 2];
        desk.work_h = (int)area[4 * index + 3];
    }
}

static int fullscreen_fit()
{
    return whole_scale_fit(desk.desktop_w, desk.desktop_h);
}

// The room a window's picture has: the work area less the window manager's frame.
static void window_room(int *w, int *h)
{
    *w = desk.work_w - (desk.has_wm ? FRAME_ALLOWANCE_W : 0);
    *h = desk.work_h - (desk.has_wm ? FRAME_ALLOWANCE_H : 0);
}

static int window_fit()
{
    int w, h;
    window_room(&w, &h);
    int fit = whole_scale_fit(w, h);
    return fit > 1 ? fit : 1;
}

// The picture in full screen or in a window: the scale asked for, or the largest whole one
// that fits when that is smaller; without a scale, as the fit asked for says.
static PictureSize picture_for(int fullscreen)
{
    int w = desk.desktop_w, h = desk.desktop_h;
    if (!fullscreen)
        window_room(&w, &h);
    int fit = fullscreen ? fullscreen_fit() : window_fit();
    return picture_size(w, h, desk.fit, desk.asked_scale > fit ? fit : desk.asked_scale);
}

// Desktops read the window's name in UTF-8 from _NET_WM_NAME, and find the process
// behind a window that stops answering from _NET_WM_PID on the machine WM_CLIENT_MACHINE names.
static void set_names()
{
    // The library keeps the names for the window it shows but sets them on its inner
    // window only, so the shown one gets them here as well.
    set_x_window_names("coil", "Coil");
    XClassHint names = {const_cast<char *>("coil"), const_cast<char *>("Coil")};
    XSetClassHint(desk.x, x_shown_window(), &names);
    static const char NAME[] = "Coil";
    XChangeProperty(desk.x, x_shown_window(), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(NAME), (int)sizeof NAME - 1);
    long pid = (long)getpid();
    XChangeProperty(desk.x, x_shown_window(), atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&pid), 1);
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        char *list[] = {host};
        XTextProperty machine;
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(desk.x, x_shown_window(), &machine);
            XFree(machine.value);
        }
    }
}

static void set_icon()
{
    std::vector<long> icon;
    for (const unsigned int *pixels : {ICON_32, ICON_64})
        for (unsigned int i = 0, n = 2 + pixels[0] * pixels[1]; i < n; i++)
            icon.push_back((long)pixels[i]);
    XChangeProperty(desk.x, x_shown_window(), atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(icon.data()), (int)icon.size());
}

// The state a window manager gives the window when it is mapped next.
static void set_initial_state(int fullscreen)
{
    Atom state = atom("_NET_WM_STATE");
    if (fullscreen) {
        Atom full = atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(desk.x, x_shown_window(), state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&full), 1);
    } else {
        XDeleteProperty(desk.x, x_shown_window(), state);
    }
    XSync(desk.x, False);
}

// A window manager may drop the state given before mapping when the window was shown
// before, so a mapped window asks for it as well.
static void ask_state(int fullscreen)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = x_shown_window();
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullscreen ? 1 : 0;   // add or remove
    event.xclient.data.l[1] = (long)atom("_NET_WM_STATE_FULLSCREEN");
    event.xclient.data.l[3] = 1;                    // asked by an application
    XSendEvent(desk.x, desk.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(desk.x);
}

// A window with a screen of its own size, when the larger screen cannot be had.
static int try_window(PictureSize picture)
{
    int w = picture.w, h = picture.h;
    set_initial_state(0);
    if (set_gfx_mode(GFX_XWINDOWS, w, h, 0, 0) != 0)
        return 0;
    if (desk.has_wm)
        ask_state(0);
    // Some window managers (weston's) give a window shown again the size it had before.
    XResizeWindow(desk.x, x_shown_window(), w, h);
    XFlush(desk.x);
    desk.fullscreen = 0;
    frame_placement = {w, h, 0, 0};
    forget_backdrop();
    desk.settle_until = monotonic_ns() + SETTLE_NS;
    return 1;
}

// The drawing window, the picture's size, shows the screen's corner where the picture is
// drawn; it sits in the middle of the shown window, w x h, or at its corner.
static void place_frame(int w, int h)
{
    int frame_w = frame_placement.w, frame_h = frame_placement.h;
    XMoveResizeWindow(desk.x, x_drawing_window(), w > frame_w ? (w - frame_w) / 2 : 0, h > frame_h ? (h - frame_h) / 2 : 0,
                      frame_w, frame_h);
    XFlush(desk.x);
    desk.shown_w = w;
    desk.shown_h = h;
}

// The window manager may make the shown window another size than asked: full screen may
// cover one monitor of a wider desktop, or not come at all.
static void follow_shown_size()
{
    XWindowAttributes shown;
    if (XGetWindowAttributes(desk.x, x_shown_window(), &shown) &&
        (shown.width != desk.shown_w || shown.height != desk.shown_h))
        place_frame(shown.width, shown.height);
}

// Switches on the same screen without setting a new mode, which would clear the whole
// screen and map the window through the window manager again. The window around the
// library's drawing window is resized instead, and in full screen its black background
// surrounds the frame.
static void reshape(int fullscreen, PictureSize picture)
{
    Window shown = x_shown_window();
    int w = fullscreen ? desk.desktop_w : picture.w;
    int h = fullscreen ? desk.desktop_h : picture.h;
    // A window keeps its size; in full screen nothing is asked, as a size asked for there
    // would become the window's size when it leaves full screen.
    XSizeHints *hints = XAllocSizeHints();
    if (hints) {
        hints->flags = fullscreen ? 0 : PMinSize | PMaxSize | PBaseSize;
        hints->min_width = hints->max_width = hints->base_width = w;
        hints->min_height = hints->max_height = hints->base_height = h;
        XSetWMNormalHints(desk.x, shown, hints);
        XFree(hints);
    }
    if (desk.has_wm)
        ask_state(fullscreen);
    // A window manager sizes a full-screen window itself, puts a new window where it puts
    // new ones, and puts it back there when it leaves full screen, unless it is moved
    // meanwhile. A window first shown full screen has no such place (one manager puts it
    // under the top edge), so it is centred on the work area, as any is with no manager.
    if (fullscreen && !desk.has_wm)
        XMoveResizeWindow(desk.x, shown, 0, 0, w, h);
    else if (!fullscreen && desk.has_wm && desk.placed)
        XResizeWindow(desk.x, shown, w, h);
    else if (!fullscreen)
        XMoveResizeWindow(desk.x, shown, desk.work_x + (desk.work_w - w) / 2, desk.work_y + (desk.work_h - h) / 2, w, h);
    desk.placed = desk.placed || !fullscreen;
    frame_placement = {picture.w, picture.h, 0, 0};
    place_frame(w, h);
    desk.fullscreen = fullscreen;
    forget_backdrop();
    desk.settle_until = desk.shape_until = monotonic_ns() + SETTLE_NS;
}

// A screen that holds the full screen's picture serves full screen and a window alike,
// whose picture is never larger, so switching never sets a mode again. It is no larger than
// that: every pixel of it is cleared and sent to the X server when the mode is set.
static int try_switchable_screen(int fullscreen, PictureSize picture)
{
    if (fullscreen_fit() < 1)
        return 0;
    PictureSize full = picture_for(1);
    set_initial_state(fullscreen);
    if (set_gfx_mode(GFX_XWINDOWS, full.w, full.h, 0, 0) != 0)
        return 0;
    desk.placed = !fullscreen && desk.has_wm;
    reshape(fullscreen, picture);
    return 1;
}

// Full screen with the picture, else a window with it, else a window with the bare frame.
static int set_mode(int fullscreen, PictureSize picture)
{
    return try_switchable_screen(fullscreen, picture) || try_window(picture) ||
           ((picture.w != FRAME_W || picture.h != FRAME_H) && try_window({FRAME_W, FRAME_H}));
}

const char *open_desktop(const Options &options, int *status)
{
    static char why[200];
    *status = 1;
    desk.x = XOpenDisplay(nullptr);
    if (!desk.x)
        return "cannot start: no display could be reached";
    desk.root = DefaultRootWindow(desk.x);
    measure_desktop();
    set_names();
    set_icon();
    // No scale fits a screen smaller than the frame: a window at scale 1, as it always was.
    int fullscreen = !options.window && fullscreen_fit() >= 1;
    int fit = fullscreen ? fullscreen_fit() : window_fit();
    if (options.scale > fit) {
        *status = 2;
        snprintf(why, sizeof why, "--scale %d: this screen fits a scale from 1 to %d%s", options.scale, fit,
                 fullscreen ? "" : " in a window");
        return why;
    }
    desk.asked_scale = options.scale;
    desk.fit = options.fit;
    if (!set_mode(fullscreen, picture_for(fullscreen))) {
        snprintf(why, sizeof why, "cannot set a 640x480 display at 32 bits per pixel%s%s", *allegro_error ? ": " : "",
                 allegro_error);
        return why;
    }
    return nullptr;
}

void request_switch()
{
    switch_requested.store(1);
}

void note_focus_change()
{
    focus_changed.store(1);
}

// Whether keys typed now reach the game's window.
static int has_focus()
{
    Window focus;
    int revert;
    XGetInputFocus(desk.x, &focus, &revert);
    if (focus == x_shown_window() || focus == x_drawing_window())
        return 1;
    if (focus != PointerRoot)
        return 0;
    // Focus follows the pointer, as with no window manager.
    Window root, child;
    int root_x, root_y, x, y;
    unsigned int buttons;
    XWindowAttributes shape;
    if (!XQueryPointer(desk.x, x_shown_window(), &root, &child, &root_x, &root_y, &x, &y, &buttons) ||
        !XGetWindowAttributes(desk.x, x_shown_window(), &shape))
        return 0;
    return x >= 0 && y >= 0 && x < shape.width && y < shape.height;
}

static void check_focus()
{
    if (has_focus()) {
        desk.focused = 1;
        desk.away = 0;
        desk.settle_until = 0;
        return;
    }
    if (desk.settle_until && monotonic_ns() < desk.settle_until)
        return;
    desk.settle_until = 0;
    if (desk.focused) {
        desk.focused = 0;
        desk.away = 1;
        if (!desk.losses_silent)
            focus_losses.fetch_add(1);
    }
}

// A switch key held through a switch comes back as the X server's repeats, and the
// library, which let go of every key when the focus moved, takes a repeat for a new
// press; so nothing switches again until the keys are seen up on the keyboard itself.
static const struct {
    int scancode;
    KeySym sym;
} SWITCH_KEYS[] = {{KEY_F11, XK_F11}, {KEY_ENTER, XK_Return}, {KEY_ENTER_PAD, XK_KP_Enter}};

// Any switch key when `scancode` is 0.
int switch_key_down(int scancode)
{
    if (!desk.x)
        return 0;
    char keys[32];
    XQueryKeymap(desk.x, keys);
    for (const auto &k : SWITCH_KEYS) {
        KeyCode code = XKeysymToKeycode(desk.x, k.sym);
        if ((!scancode || scancode == k.scancode) && code && (keys[code / 8] & (1 << (code % 8))))
            return 1;
    }
    return 0;
}

static void switch_mode()
{
    measure_desktop();
    int fullscreen = !desk.fullscreen;
    if (fullscreen && fullscreen_fit() < 1)
        return;
    PictureSize picture = picture_for(fullscreen);
    if (SCREEN_W >= picture.w && SCREEN_H >= picture.h) {
        reshape(fullscreen, picture);
    } else if (!set_mode(fullscreen, picture)) {
        fprintf(stderr, "coil: cannot set a 640x480 display at 32 bits per pixel%s%s\n", *allegro_error ? ": " : "",
                allegro_error);
        exit(1);
    }
    desk.keys_down = 1;
}

void set_focus_losses_silent(int silent)
{
    desk.losses_silent = silent;
}

int window_focused()
{
    return !desk.away;
}

void tend_desktop()
{
    if (!desk.x)
        return;
    int asked = switch_requested.exchange(0);
    // Presses reported before the keys were seen up are the repeats of the last switch.
    if (desk.keys_down) {
        desk.keys_down = switch_key_down(0);
        asked = 0;
    }
    if (asked)
        switch_mode();
    if (desk.shape_until) {
        follow_shown_size();
        if (monotonic_ns() > desk.shape_until)
            desk.shape_until = 0;
    }
    if (focus_changed.exchange(0) || desk.settle_until)
        check_focus();
}
