// keys.h: the keyboard and the pad as the screens read them, without the keys the display takes for itself
#pragma once

#include <allegro.h>

#include <atomic>

// The pad's buttons and directions, numbered on from the keyboard's scancodes so that they
// share its queue and its reads.
enum PadCode { PAD_UP = KEY_MAX, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_B, PAD_START, KEY_CODES };
const int PAD_CODE_COUNT = KEY_CODES - PAD_UP;

// Which keyboard key each pad code also presses: Start pauses a game and confirms
// elsewhere; name entry reads the pad codes itself, so that A there takes a letter.
enum PadMap { PAD_MAP_MENUS, PAD_MAP_GAME, PAD_MAP_NAME, PAD_MAP_COUNT };
void use_pad_map(PadMap map);

// Presses and releases arrive in order through a queue and are taken in by the main flow
// only at each wake-up between frames (idle_wait), with the ticks and focus losses that
// arrived, so every frame of a batch sees one state and a replay can give the same state.
// Until filter_keys(1) the reads are the library's key[], which the unit tests write directly.
void filter_keys(int on);

// Within a frame: held now, or pressed since the frame before even if already let go, so
// a quick tap counts at the next frame, once, and a held key on every frame. A keyboard
// key also reads as held while a pad code that the pad map gives it does.
void read_frame_keys();
int key_held(int scancode);

// Whether the pad's was the last press or hold taken in, so that a screen can show the
// pad's buttons instead of the keys.
int pad_last_used();

// The presses this frame took in, oldest first, for name entry's order of typing.
int frame_presses(const int **scancodes);

// The repeat delay of the keys that step a cursor, a choice or a letter. A screen calls
// key_steps in its frame, after read_frame_keys, where it would call key_held for a key
// that moves something one step (an arrow, a pad direction, a letter, Backspace, Enter
// where it acts inside a frame): it is true at the first read that sees a press, then not
// again until the key has been held for REPEAT_DELAY_MS, and from then on at every read,
// so a quick press steps once and a held key still walks. The delay is counted in reads at
// the rate installed (repeat_delay_reads), not in time, so a replay steps the same; a key
// let go and pressed again between two reads starts its count again. A pad code the pad
// map gives the key steps it too, with a count of its own. Keys that end a screen
// (end_key_held) and steering (key_held) act as they always did.
const int REPEAT_DELAY_MS = 300;
int key_steps(int scancode);
// The reads, at the rate installed now, that a key must have been held after its first
// read before it steps again: the fewest that last REPEAT_DELAY_MS.
int repeat_delay_reads();

// Between frames, for the keys that end a screen or close a dialog: held now, or pressed
// since the loop last slept with nothing to do. A press waits while a key pressed before it
// has not yet reached a frame, so Down then Enter chooses the row below. A pad button that
// ends a screen is spent: it reads as up until let go, so A confirming one dialog does not
// also confirm the screen after it.
int end_key_held(int scancode);

// Spends every pad code held now, as end_key_held spends the one it used.
void spend_pad_codes();

// A screen has ended: the presses it had no use for are forgotten, so that they cannot act
// on the next one, and the pad's buttons held now are spent, since each screen gives them
// a meaning of its own. Keyboard keys still held read as held on the next screen, whose
// first read counts as the first read of their press.
void forget_presses();

// idle_wait's side: before sleeping, presses the loop has looked at get ready to expire;
// after waking, whatever arrived is taken in.
void settle_end_keys();
void take_key_events();
// Returns how many focus losses arrived since the last take.
int take_focus_losses();

// The focus losses taken in so far; the game pauses when the count moves during play.
int focus_loss_count();

// Queue side. The real game reports every press and release to note_key from the
// library's keyboard callback. A press is taken when `take` is set; the key then stays
// hidden until it is released. note_key returns 1 for a taken key's first press (not its
// repeats). The headless runner holds and lets go of keys without a press (a script's
// held state) or taps them (pressed and let go between two reads).
int note_key(int scancode, int pressed, int take);
// The pad's side, from the main flow (the real game's poll) or the runner's script: a
// change of one pad code.
void note_pad(int code, int pressed);
void queue_hold(int scancode, int held);
void queue_tap(int scancode);
// A replay's events, exactly as the game took them in: a press or a release of a key or
// pad code, or a key held without counting as a press (the runner's held keys).
enum KeyEventKind { EVENT_PRESS = 1, EVENT_RELEASE, EVENT_HOLD };
void queue_change(int code, KeyEventKind kind);

// Whether a key's press was taken and it has not been released since.
int key_taken(int scancode);

// Whether a press is one the display takes to switch between full screen and a window:
// F11, or Enter with Alt held.
int is_switch_key(int scancode);

// Keyboard focus lost, or the pad unplugged, as it happens; taken in at wake-ups.
extern std::atomic<int> focus_losses;
