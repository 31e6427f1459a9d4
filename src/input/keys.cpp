// keys.cpp: the keyboard and the pad as the screens read them, without the keys the display takes for itself
#include "input/keys.h"

#include <allegro.h>

#include <iterator>

#include "base/clock.h"
#include "base/platform.h"
#include "replay/recorder.h"
#include "replay/script.h"

std::atomic<int> focus_losses{0};
static int focus_losses_taken = 0;

static std::atomic<bool> filtering{false};

// The queue between the keyboard callback, the pad's poll (or the runner's script) and the
// main flow: one reader, and writers that take turns at a lock held for a store or two. It
// holds minutes of typing; a full queue drops the newest event rather than block the
// library's input thread.
static const unsigned QUEUE_SIZE = 1024;
static unsigned short queued[QUEUE_SIZE];
static std::atomic<unsigned> queue_in{0};
static std::atomic<unsigned> queue_out{0};
static std::atomic_flag pushing = ATOMIC_FLAG_INIT;
static_assert(KEY_CODES <= 0x100, "a code fits below the event kind in a queue entry");

// The keyboard key each pad code presses too, in each map; 0 for none. A row is made by
// pad_keys so that a row one key short, which an array would fill with 0, does not compile.
struct PadKeys {
    int key[PAD_CODE_COUNT];
};

template <typename... Keys>
constexpr PadKeys pad_keys(Keys... keys)
{
    static_assert(sizeof...(Keys) == PAD_CODE_COUNT, "a pad map names a key for every pad code");
    return {{keys...}};
}

static constexpr PadKeys PAD_KEYS[] = {
    // Up, Down, Left, Right, A, B, Start
    pad_keys(KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_ESC, KEY_ENTER),   // menus
    pad_keys(KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_ESC, KEY_ESC),     // game
    pad_keys(0, 0, 0, 0, 0, 0, 0),                                                    // name entry
};
static_assert(std::size(PAD_KEYS) == PAD_MAP_COUNT, "a row of keys for every pad map");
static PadMap pad_map = PAD_MAP_MENUS;

// The callback's own view, to tell a first press from the repeats of a held key.
static std::atomic<char> visible[KEY_MAX];
static std::atomic<char> taken[KEY_MAX];

// The main flow's state, changed only where events are taken in.
static char down[KEY_CODES];
static char spent[KEY_CODES];            // a pad code held since it ended a screen
static char frame_state[KEY_CODES];
static unsigned frame_press[KEY_CODES];  // order number of a press no frame has seen yet
static unsigned end_press[KEY_CODES];    // order number of a press the end-key reads still hold
static char end_looked[KEY_CODES];       // that press was open to an idle loop that then slept
static unsigned press_number = 0;
static int held_reads[KEY_CODES];        // reads in a row that saw the key, since its press
static char let_go[KEY_CODES];           // released since the last read
static int pad_was_last = 0;

// Presses since the last frame, and those the current frame took in.
static const int PRESS_LIST = 64;
static int pending_presses[PRESS_LIST];
static int pending_count = 0;
static int this_frame_presses[PRESS_LIST];
static int this_frame_count = 0;

static int valid(int scancode)
{
    return scancode > 0 && scancode < KEY_MAX;
}

static int is_pad_code(int code)
{
    return code >= PAD_UP && code < KEY_CODES;
}

static void push_event(int scancode, int kind)
{
    while (pushing.test_and_set(std::memory_order_acquire))
        ;
    unsigned in = queue_in.load(std::memory_order_relaxed);
    if (in - queue_out.load(std::memory_order_acquire) < QUEUE_SIZE) {
        queued[in % QUEUE_SIZE] = (unsigned short)(scancode | kind << 8);
        queue_in.store(in + 1, std::memory_order_release);
    }
    pushing.clear(std::memory_order_release);
}

void take_key_events()
{
    unsigned out = queue_out.load(std::memory_order_relaxed);
    unsigned in = queue_in.load(std::memory_order_acquire);
    for (; out != in; out++) {
        int event = queued[out % QUEUE_SIZE];
        int scancode = event & 0xff, kind = event >> 8;
        record_key_event(scancode, kind);
        spent[scancode] = 0;
        if (kind == EVENT_RELEASE) {
            down[scancode] = 0;
            let_go[scancode] = 1;
            continue;
        }
        down[scancode] = 1;
        pad_was_last = is_pad_code(scancode);
        if (kind != EVENT_PRESS)
            continue;
        frame_press[scancode] = end_press[scancode] = ++press_number;
        end_looked[scancode] = 0;
        if (pending_count < PRESS_LIST)
            pending_presses[pending_count++] = scancode;
    }
    queue_out.store(out, std::memory_order_release);
}

int take_focus_losses()
{
    int now = focus_losses.load();
    int lost = now - focus_losses_taken;
    focus_losses_taken = now;
    return lost;
}

int focus_loss_count()
{
    return focus_losses_taken;
}

void filter_keys(int on)
{
    filtering.store(on != 0, std::memory_order_release);
}

void use_pad_map(PadMap map)
{
    pad_map = map;
}

// A press since the last read, or a key let go and held again (the runner's held keys have
// no presses), starts the count again, so two quick presses step twice.
static void count_held_read(int code, int seen, int pressed)
{
    if (!seen)
        held_reads[code] = 0;
    else if (pressed)
        held_reads[code] = 1;
    else if (held_reads[code] < 1000)
        held_reads[code]++;
}

void read_frame_keys()
{
    if (!filtering.load(std::memory_order_acquire)) {
        for (int k = 0; k < KEY_MAX; k++)
            count_held_read(k, key[k] != 0, 0);
        return;
    }
    for (int k = 0; k < KEY_CODES; k++) {
        if (end_looked[k])
            end_press[k] = 0, end_looked[k] = 0;
        frame_state[k] = (down[k] && !spent[k]) || frame_press[k];
        count_held_read(k, frame_state[k], frame_press[k] || let_go[k]);
        frame_press[k] = 0;
        let_go[k] = 0;
    }
    for (int i = 0; i < pending_count; i++)
        this_frame_presses[i] = pending_presses[i];
    this_frame_count = pending_count;
    pending_count = 0;
}

// Whether `held` is true of the code, or of a pad code the pad map gives a keyboard key.
static int through_pad_map(int scancode, int (*held)(int code))
{
    if (held(scancode))
        return 1;
    for (int p = 0; p < PAD_CODE_COUNT && scancode < KEY_MAX; p++)
        if (PAD_KEYS[pad_map].key[p] == scancode && held(PAD_UP + p))
            return 1;
    return 0;
}

static int frame_code_held(int code)
{
    return frame_state[code];
}

int key_held(int scancode)
{
    if (!filtering.load(std::memory_order_acquire))
        return scancode < KEY_MAX && key[scancode] != 0;
    return through_pad_map(scancode, frame_code_held);
}

int pad_last_used()
{
    return pad_was_last;
}

int repeat_delay_reads()
{
    int reads = (REPEAT_DELAY_MS * tick_rate + 999) / 1000;
    return reads > 0 ? reads : 1;
}

static int code_steps(int code)
{
    int reads = held_reads[code];
    return reads == 1 || reads > repeat_delay_reads();
}

int key_steps(int scancode)
{
    if (!filtering.load(std::memory_order_acquire))
        return scancode < KEY_MAX && code_steps(scancode);
    return through_pad_map(scancode, code_steps);
}

int frame_presses(const int **scancodes)
{
    *scancodes = this_frame_presses;
    return filtering.load(std::memory_order_acquire) ? this_frame_count : 0;
}

// Whether a press older than the given one still waits for a frame.
static int earlier_press_waits(unsigned number)
{
    for (int k = 0; k < KEY_CODES; k++)
        if (frame_press[k] && frame_press[k] < number)
            return 1;
    return 0;
}

static void use_up(int code)
{
    end_press[code] = 0;
    end_looked[code] = 0;
    frame_press[code] = 0;
    if (is_pad_code(code))
        spent[code] = down[code];
}

static int end_code_held(int code)
{
    if (!(down[code] && !spent[code]) && !end_press[code])
        return 0;
    if (end_press[code] && earlier_press_waits(end_press[code]))
        return 0;
    // Used up: the next screen must not act on the same press again.
    use_up(code);
    return 1;
}

int end_key_held(int scancode)
{
    if (!filtering.load(std::memory_order_acquire))
        return scancode < KEY_MAX && key[scancode] != 0;
    return through_pad_map(scancode, end_code_held);
}

void spend_pad_codes()
{
    for (int code = PAD_UP; code < KEY_CODES; code++)
        if (down[code] || frame_press[code] || end_press[code])
            use_up(code);
}

void forget_presses()
{
    for (int code = 0; code < KEY_CODES; code++) {
        end_press[code] = 0;
        end_looked[code] = 0;
        frame_press[code] = 0;
        held_reads[code] = 0;
        if (code >= PAD_A && code < KEY_CODES)
            spent[code] = down[code];
    }
    pending_count = 0;
}

void settle_end_keys()
{
    if (!filtering.load(std::memory_order_acquire))
        return;
    for (int k = 0; k < KEY_CODES; k++)
        if (end_press[k] && !earlier_press_waits(end_press[k]))
            end_looked[k] = 1;
}

// After a focus change the library lets go of every key in key[], Alt too, while the X
// server still reports Alt in the modifiers of each event.
int is_switch_key(int scancode)
{
    int alt = key[KEY_ALT] || key[KEY_ALTGR] || alt_held_by_server();
    return scancode == KEY_F11 || ((scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) && alt);
}

int note_key(int scancode, int pressed, int take)
{
    if (!valid(scancode))
        return 0;
    if (!pressed) {
        if (visible[scancode].load())
            push_event(scancode, EVENT_RELEASE);
        visible[scancode].store(0);
        taken[scancode].store(0);
        return 0;
    }
    // Repeats of a held key keep it as it was: taken or seen.
    if (taken[scancode].load() || visible[scancode].load())
        return 0;
    if (take) {
        taken[scancode].store(1);
        return 1;
    }
    // A key no screen reads stays out, or its press would hold back an ending key that
    // the replay, which cannot name it, lets act at once.
    if (!code_name(scancode))
        return 0;
    visible[scancode].store(1);
    push_event(scancode, EVENT_PRESS);
    return 0;
}

void note_pad(int code, int pressed)
{
    if (is_pad_code(code))
        push_event(code, pressed ? EVENT_PRESS : EVENT_RELEASE);
}

void queue_hold(int scancode, int held)
{
    if (valid(scancode))
        push_event(scancode, held ? EVENT_HOLD : EVENT_RELEASE);
}

void queue_change(int code, KeyEventKind kind)
{
    if (valid(code) || is_pad_code(code))
        push_event(code, kind);
}

void queue_tap(int scancode)
{
    if (!valid(scancode))
        return;
    push_event(scancode, EVENT_PRESS);
    push_event(scancode, EVENT_RELEASE);
}

int key_taken(int scancode)
{
    return valid(scancode) && taken[scancode].load();
}
