// name_entry.cpp: typing a name for a new high score while the new snake slides on
#include "game/name_entry.h"

#include <allegro.h>

#include "data/assets.h"
#include "base/clock.h"
#include "display/glyphs.h"
#include "input/keys.h"
#include "base/settings.h"
#include "game/counters.h"
#include "game/ranking.h"
#include "scores/hiscore_file.h"
#include "tables/layout.h"

NameEntry name_entry;

// The order decides which letter wins when several keys are held.
struct LetterKey {
    int scancode;
    char letter;
};

static const LetterKey LETTER_KEYS[26] = {
    {KEY_A, 'a'}, {KEY_B, 'b'}, {KEY_C, 'c'}, {KEY_D, 'd'}, {KEY_E, 'e'}, {KEY_F, 'f'},
    {KEY_G, 'g'}, {KEY_H, 'h'}, {KEY_I, 'i'}, {KEY_L, 'l'}, {KEY_M, 'm'}, {KEY_N, 'n'},
    {KEY_O, 'o'}, {KEY_P, 'p'}, {KEY_Q, 'q'}, {KEY_R, 'r'}, {KEY_S, 's'}, {KEY_T, 't'},
    {KEY_U, 'u'}, {KEY_V, 'v'}, {KEY_Z, 'z'}, {KEY_W, 'w'}, {KEY_Y, 'y'}, {KEY_J, 'j'},
    {KEY_K, 'k'}, {KEY_X, 'x'},
};

// Arcade-style entry with the pad: Up and Down choose the letter shown at the cursor,
// Right or A takes it, Left or B rubs out, Start saves. The letter and its cursor show
// while the pad was the last thing used, so a keyboard player sees nothing new.
enum PadNameAction { PAD_NOTHING, PAD_NEXT_LETTER, PAD_LAST_LETTER, PAD_TAKE, PAD_ERASE };

// In order: the first held wins, as with letters.
static const struct {
    int code;
    PadNameAction action;
} PAD_NAME_KEYS[] = {
    {PAD_UP, PAD_NEXT_LETTER}, {PAD_DOWN, PAD_LAST_LETTER}, {PAD_A, PAD_TAKE},
    {PAD_RIGHT, PAD_TAKE},     {PAD_B, PAD_ERASE},          {PAD_LEFT, PAD_ERASE},
};

static char chosen_letter = 'a';
// The pad steered the snake into its tail: until the step after, and while a direction
// is still held from steering, it does not choose letters.
static int pad_ready = 0;

static void confirm_name()
{
    for (int k = name_entry.length; k < 6; k++)
        name_entry.name[k] = NAME_BLANK;
    save_player_row();
    read_top_score();
    play_effect(SOUND_CONFIRM, 255);
}

void start_name_entry()
{
    name_entry.active = 1;
    set_tick_rate(NAME_ENTRY_SPEED);
}

void end_name_entry()
{
    name_entry.active = 0;
    name_entry.length = 0;
    clear_counters();
    set_tick_rate(settings.game_speed);
    // The presses were for the name: Start must not also pause the new game, nor a letter
    // typed after Enter act in it.
    spend_pad_codes();
    forget_presses();
    chosen_letter = 'a';
    pad_ready = 0;
}

// Name keys pressed and not yet typed, oldest first. A step takes the oldest, so letters
// typed faster than the steps come keep their order and none is dropped; with none waiting
// a step reads the held keys.
static const int WAITING_SIZE = 32;
static int waiting[WAITING_SIZE];
static int waiting_count = 0;

static const int ENTER_CODES[] = {KEY_ENTER, KEY_ENTER_PAD, PAD_START};

static int is_enter(int scancode)
{
    for (int code : ENTER_CODES)
        if (code == scancode)
            return 1;
    return 0;
}

static PadNameAction pad_action_of(int code)
{
    for (const auto &k : PAD_NAME_KEYS)
        if (k.code == code)
            return k.action;
    return PAD_NOTHING;
}

static const LetterKey *letter_of(int scancode)
{
    for (const LetterKey &k : LETTER_KEYS)
        if (k.scancode == scancode)
            return &k;
    return nullptr;
}

static void queue_name_presses()
{
    const int *presses;
    int count = frame_presses(&presses);
    for (int i = 0; i < count; i++) {
        int scancode = presses[i];
        int pad_key = scancode >= PAD_UP && scancode < KEY_CODES;
        if (pad_key && !pad_ready)
            continue;
        int name_key = letter_of(scancode) || scancode == KEY_BACKSPACE || is_enter(scancode) ||
                       pad_action_of(scancode) != PAD_NOTHING;
        if (name_key && waiting_count < WAITING_SIZE)
            waiting[waiting_count++] = scancode;
    }
}

static int take_waiting_press()
{
    if (waiting_count == 0)
        return 0;
    int scancode = waiting[0];
    waiting_count--;
    for (int i = 0; i < waiting_count; i++)
        waiting[i] = waiting[i + 1];
    return scancode;
}

static int is_waiting(int scancode)
{
    for (int i = 0; i < waiting_count; i++)
        if (waiting[i] == scancode)
            return 1;
    return 0;
}

// An Enter held from before counts with a typed letter; one pressed later waits its turn.
static int enter_in_step(int pressed)
{
    if (is_enter(pressed))
        return 1;
    for (int code : ENTER_CODES)
        if (key_held(code) && !is_waiting(code))
            return 1;
    return 0;
}

// The first held letter in the table's order that steps now (first read, then past the
// repeat delay), which wins when several do.
static const LetterKey *first_held_letter()
{
    for (const LetterKey &k : LETTER_KEYS)
        if (key_steps(k.scancode))
            return &k;
    return nullptr;
}

// The pad's part of a step: the press taken, or with none the first pad key held that steps now.
static PadNameAction pad_step_action(int pressed)
{
    if (pressed)
        return pad_action_of(pressed);
    for (const auto &k : PAD_NAME_KEYS)
        if (key_steps(k.code))
            return k.action;
    return PAD_NOTHING;
}

static void step_chosen_letter(int step)
{
    play_effect(SOUND_CLICK, 150);
    chosen_letter = (char)('a' + (chosen_letter - 'a' + 26 + step) % 26);
}

static void accept_letter(char letter)
{
    play_effect(SOUND_CLICK, 150);
    name_entry.name[name_entry.length] = letter;
    name_entry.length++;
}

int name_entry_step()
{
    int first_step = !pad_ready;
    if (first_step)
        spend_pad_codes();
    queue_name_presses();
    pad_ready = 1;
    int pressed = take_waiting_press();
    int accepted = 0;
    if (name_entry.length <= 5) {
        const LetterKey *typed = pressed ? letter_of(pressed) : first_held_letter();
        if (typed) {
            accept_letter(typed->letter);
            accepted = 1;
        }
    }
    PadNameAction pad = accepted || first_step ? PAD_NOTHING : pad_step_action(pressed);
    if (pad == PAD_NEXT_LETTER || pad == PAD_LAST_LETTER)
        step_chosen_letter(pad == PAD_NEXT_LETTER ? 1 : -1);
    if (pad == PAD_TAKE && name_entry.length <= 5) {
        accept_letter(chosen_letter);
        accepted = 1;
    }
    int erase = pressed ? pressed == KEY_BACKSPACE : key_steps(KEY_BACKSPACE);
    if (pad == PAD_ERASE)
        erase = 1;
    if (erase && !accepted) {
        play_effect(SOUND_CLICK, 150);
        if (name_entry.length > 0) {
            name_entry.length--;
            name_entry.name[name_entry.length] = NAME_BLANK;
        }
    }
    int length = name_entry.length;
    draw_letters(length, name_entry.name, NAME_ENTRY_X, NAME_ENTRY_Y);
    // The letter being chosen stands on a lit cursor, unlike the letters already taken.
    if (pad_last_used() && length < 6) {
        draw_object(FILE_MENU, MENU_NAME_CURSOR, NAME_ENTRY_X[length] + NAME_CURSOR_OFFSET.x,
                    NAME_ENTRY_Y[length] + NAME_CURSOR_OFFSET.y);
        draw_letters(1, &chosen_letter, &NAME_ENTRY_X[length], &NAME_ENTRY_Y[length]);
    }
    if (length > 0 && enter_in_step(pressed)) {
        waiting_count = 0;
        confirm_name();
        return 1;
    }
    return 0;
}

void forget_name_entry()
{
    chosen_letter = 'a';
    pad_ready = 0;
    waiting_count = 0;
}
