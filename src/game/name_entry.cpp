// name_entry.cpp: typing a name for a new high score while the new snake slides on
#include "game/name_entry.h"

#include <allegro.h>

#include "core/assets.h"
#include "core/clock.h"
#include "core/glyphs.h"
#include "core/keys.h"
#include "core/settings.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "scores/hiscore_file.h"
#include "tables/layout.h"

char name_buffer[6];
int name_length;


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

static void confirm_name()
{
    for (int k = name_length; k < 6; k++)
        name_buffer[k] = NAME_BLANK;
    build_new_table();
    save_high_scores();
    read_top_score();
    play_effect(SOUND_CONFIRM, 255);
    entering_name = 0;
    food.eating_enabled = 1;
    name_length = 0;
    clear_counters();
    snake.steering_enabled = 1;
    settings.game_speed = saved_game_speed;
    set_tick_rate(settings.game_speed);
}

// Name keys pressed and not yet typed, oldest first. A step takes the oldest, so letters
// typed faster than the steps come keep their order and none is dropped; with none waiting
// a step reads the held keys.
static const int WAITING_SIZE = 32;
static int waiting[WAITING_SIZE];
static int waiting_count = 0;

static int is_enter(int scancode)
{
    return scancode == KEY_ENTER || scancode == KEY_ENTER_PAD;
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
        int name_key = letter_of(scancode) || scancode == KEY_BACKSPACE || is_enter(scancode);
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
    return (key_held(KEY_ENTER) && !is_waiting(KEY_ENTER)) ||
           (key_held(KEY_ENTER_PAD) && !is_waiting(KEY_ENTER_PAD));
}

static void accept_letter(char letter)
{
    play_effect(SOUND_CLICK, 150);
    name_buffer[name_length] = letter;
    name_length++;
}

void name_entry_step()
{
    queue_name_presses();
    int pressed = take_waiting_press();
    int accepted = 0;
    if (name_length <= 5) {
        const LetterKey *typed = letter_of(pressed);
        if (typed) {
            accept_letter(typed->letter);
            accepted = 1;
        }
        for (const LetterKey &k : LETTER_KEYS) {
            if (!pressed && key_held(k.scancode) && !accepted) {
                accept_letter(k.letter);
                accepted = 1;
            }
        }
    }
    int erase = pressed ? pressed == KEY_BACKSPACE : key_held(KEY_BACKSPACE);
    if (erase && !accepted) {
        play_effect(SOUND_CLICK, 150);
        if (name_length > 0) {
            name_length--;
            name_buffer[name_length] = NAME_BLANK;
        }
    }
    draw_letters(name_length, name_buffer, NAME_ENTRY_X, NAME_ENTRY_Y);
    if (name_length > 0 && enter_in_step(pressed)) {
        waiting_count = 0;
        confirm_name();
    }
}
