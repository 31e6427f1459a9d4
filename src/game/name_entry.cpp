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

void name_entry_step()
{
    int accepted = 0;
    if (name_length <= 5) {
        for (const LetterKey &k : LETTER_KEYS) {
            if (key_held(k.scancode) && !accepted) {
                play_effect(SOUND_CLICK, 150);
                name_buffer[name_length] = k.letter;
                name_length++;
                accepted = 1;
            }
        }
    }
    if (key_held(KEY_BACKSPACE) && !accepted) {
        play_effect(SOUND_CLICK, 150);
        if (name_length > 0) {
            name_length--;
            name_buffer[name_length] = NAME_BLANK;
        }
    }
    draw_letters(name_length, name_buffer, NAME_ENTRY_X, NAME_ENTRY_Y);
    if (name_length > 0 && (key_held(KEY_ENTER) || key_held(KEY_ENTER_PAD)))
        confirm_name();
}
