// game_screen.cpp: the game screen, its tick order and the pause dialog
#include "game/game_screen.h"

#include <allegro.h>

#include "core/assets.h"
#include "core/clock.h"
#include "core/host.h"
#include "core/keys.h"
#include "core/settings.h"
#include "game/counters.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "tables/layout.h"

int entering_name = 0;

void reset_game()
{
    reset_snake();
    reset_items();
}

void run_game_tick()
{
    read_frame_keys();
    draw_object(FILE_SPRITES, SPRITE_BOARD, 0, 0);
    if (snake.steering_enabled)
        read_steering();
    move_head();
    check_self_collision();
    update_body();
    update_items();
    draw_hud();
    if (snake.game_over) {
        reset_game();
        rank_score();
        if (!entering_name)
            clear_counters();
    }
    if (entering_name) {
        draw_object(FILE_MENU, MENU_NAME_PANEL, NAME_PANEL_AT.x, NAME_PANEL_AT.y);
        name_entry_step();
    }
    present_frame();
}

// Losing the keyboard focus during play pauses as Escape does; a loss seen at any other
// moment (name entry, the dialog itself) is passed over.
static int focus_losses_seen = 0;

static int pause_requested()
{
    int losses = focus_losses.load();
    int lost = losses != focus_losses_seen;
    focus_losses_seen = losses;
    return (end_key_held(KEY_ESC) || lost) && !entering_name;
}

static void pause_click()
{
    start_sample(SOUND_CLICK, 150, 128, 1000, 0);
}

// Runs the quit-or-resume dialog over the last game frame; returns 1 to resume.
static int pause_dialog(int *pause_choice)
{
    play_effect(SOUND_CONFIRM, 255);
    // Y or N counts only after a frame, so keys still held from the game cannot
    // close and reopen the dialog without the timer pacing it.
    int frames = 0;
    for (;;) {
        if (tick_counter.load() > 0) {
            read_frame_keys();
            draw_object(FILE_MENU, MENU_PAUSE_UPPER, PAUSE_UPPER_AT.x, PAUSE_UPPER_AT.y);
            draw_object(FILE_MENU, MENU_PAUSE_LOWER, PAUSE_LOWER_AT.x, PAUSE_LOWER_AT.y);
            if (key_held(KEY_LEFT)) {
                pause_click();
                if (*pause_choice > 1)
                    (*pause_choice)--;
            }
            if (key_held(KEY_RIGHT)) {
                pause_click();
                if (*pause_choice < 2)
                    (*pause_choice)++;
            }
            if (*pause_choice == 2)
                draw_object(FILE_MENU, MENU_PAUSE_RESUME, PAUSE_RESUME_AT.x, PAUSE_RESUME_AT.y);
            else if (*pause_choice == 1)
                draw_object(FILE_MENU, MENU_PAUSE_QUIT, PAUSE_QUIT_AT.x, PAUSE_QUIT_AT.y);
            present_frame();
            tick_counter.fetch_sub(1);
            frames++;
        } else if (frames > 0 && ((*pause_choice == 1 && end_key_held(KEY_Y)) || (*pause_choice == 2 && end_key_held(KEY_N)))) {
            play_effect(SOUND_CONFIRM, 255);
            return *pause_choice == 2;
        } else {
            idle_wait();
        }
    }
}

void run_game()
{
    int pause_choice = 2;
    focus_losses_seen = focus_losses.load();
    set_tick_rate(settings.game_speed);
    for (;;) {
        int paused;
        if (tick_counter.load() > 0) {
            run_game_tick();
            paused = pause_requested();
        } else if (pause_requested()) {
            paused = 1;
        } else {
            idle_wait();
            continue;
        }
        // A resumed game runs one tick at once and then tests Escape again, so the
        // counter may dip below zero until the timer catches up.
        while (paused) {
            if (!pause_dialog(&pause_choice)) {
                clear_counters();
                reset_game();
                return;
            }
            focus_losses_seen = focus_losses.load();
            run_game_tick();
            paused = pause_requested();
        }
        tick_counter.fetch_sub(1);
    }
}
