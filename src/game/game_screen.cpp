// game_screen.cpp: the game screen, its tick order and the pause dialog
#include "game/game_screen.h"

#include <allegro.h>

#include <cstdio>

#include "data/assets.h"
#include "base/clock.h"
#include "base/frame_loop.h"
#include "base/host.h"
#include "input/keys.h"
#include "replay/recorder.h"
#include "base/settings.h"
#include "game/claims.h"
#include "game/counters.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "tables/layout.h"

void reset_game()
{
    reset_snake();
    reset_items();
}

// Start pauses a game; while a name is typed the name entry reads the pad itself.
static void follow_pad_map()
{
    use_pad_map(name_entry.active ? PAD_MAP_NAME : PAD_MAP_GAME);
}

// A game begins here: the recording marks it with what it keeps from before, and the
// checks count its ticks from here.
static void mark_game_start(int pending_ticks, int in_tick)
{
    char carried[64];
    snprintf(carried, sizeof carried, "pending %d bonus %d,%d", pending_ticks, bonus.bonus_x, bonus.bonus_y);
    record_game_start(carried);
    start_claims(in_tick);
}

void run_game_tick()
{
    follow_pad_map();
    read_frame_keys();
    draw_object(FILE_SPRITES, SPRITE_BOARD, 0, 0);
    if (!name_entry.active)
        read_steering();
    move_head();
    check_self_collision();
    update_body();
    update_items();
    draw_hud();
    if (snake.game_over) {
        reset_game();
        if (rank_finished_game())
            start_name_entry();
        if (host.game_over)
            host.game_over();
        if (!name_entry.active) {
            clear_counters();
            // The next game begins with the next tick, from a fresh board; one that begins
            // while a name is typed is kept from the game screen's last mark instead.
            mark_game_start(tick_counter.load() - 1, 1);
        }
    }
    if (name_entry.active) {
        follow_pad_map();
        draw_object(FILE_MENU, pad_last_used() ? MENU_NAME_PANEL_PAD : MENU_NAME_PANEL, NAME_PANEL_AT.x,
                    NAME_PANEL_AT.y);
        if (name_entry_step())
            end_name_entry();
    }
    claim_after_tick();
    present_frame();
}

// Losing the keyboard focus or the pad during play pauses as Escape does; a loss seen at
// any other moment (name entry, the dialog itself) is passed over.
static int focus_losses_seen = 0;

static int pause_requested()
{
    follow_pad_map();
    int losses = focus_loss_count();
    int lost = losses != focus_losses_seen;
    focus_losses_seen = losses;
    return (end_key_held(KEY_ESC) || lost) && !name_entry.active;
}

static void pause_click()
{
    start_sample(SOUND_CLICK, 150, 128, 1000, 0);
}

// 1 quit, 2 resume; it stays as the player left it from one pause to the next of a game.
static int pause_choice = 2;
static int dialog_frames = 0;

static int dialog_frame()
{
    read_frame_keys();
    // The pad's buttons on the dialog while the pad was the last thing used, else the keys.
    int pad = pad_last_used();
    draw_object(FILE_MENU, pad ? MENU_PAUSE_UPPER_PAD : MENU_PAUSE_UPPER, PAUSE_UPPER_AT.x, PAUSE_UPPER_AT.y);
    draw_object(FILE_MENU, pad ? MENU_PAUSE_LOWER_PAD : MENU_PAUSE_LOWER, PAUSE_LOWER_AT.x, PAUSE_LOWER_AT.y);
    if (key_steps(KEY_LEFT)) {
        pause_click();
        if (pause_choice > 1)
            pause_choice--;
    }
    if (key_steps(KEY_RIGHT)) {
        pause_click();
        if (pause_choice < 2)
            pause_choice++;
    }
    if (pause_choice == 2)
        draw_object(FILE_MENU, MENU_PAUSE_RESUME, PAUSE_RESUME_AT.x, PAUSE_RESUME_AT.y);
    else if (pause_choice == 1)
        draw_object(FILE_MENU, MENU_PAUSE_QUIT, PAUSE_QUIT_AT.x, PAUSE_QUIT_AT.y);
    present_frame();
    dialog_frames++;
    return 0;
}

// Y or N counts only after a frame, so keys still held from the game cannot close and
// reopen the dialog without the timer pacing it. The pad's A answers the choice lit.
static BetweenTicks dialog_answered()
{
    if (dialog_frames == 0)
        return TICKS_WAIT;
    int answer = pause_choice == 1 ? KEY_Y : KEY_N;
    if (end_key_held(answer) || end_key_held(PAD_A)) {
        play_effect(SOUND_CONFIRM, 255);
        return TICKS_LEAVE;
    }
    return TICKS_WAIT;
}

// Runs the quit-or-resume dialog over the last game frame; returns 1 to resume.
static int pause_dialog()
{
    play_effect(SOUND_CONFIRM, 255);
    dialog_frames = 0;
    run_frames(dialog_frame, dialog_answered);
    return pause_choice == 2;
}

// The dialog for as long as the player pauses: a resumed game runs one tick at once and
// then looks for a pause again, so the counter may dip below zero until the timer catches
// up. Returns 1 when the player quit.
static int paused_game()
{
    do {
        if (!pause_dialog()) {
            clear_counters();
            reset_game();
            return 1;
        }
        focus_losses_seen = focus_loss_count();
        run_game_tick();
    } while (pause_requested());
    return 0;
}

static int game_frame()
{
    run_game_tick();
    return pause_requested() && paused_game();
}

static BetweenTicks game_between()
{
    if (!pause_requested())
        return TICKS_WAIT;
    if (paused_game())
        return TICKS_LEAVE;
    tick_counter.fetch_sub(1);
    return TICKS_GO_ON;
}

void run_game()
{
    mark_game_start(tick_counter.load(), 0);
    pause_choice = 2;
    focus_losses_seen = focus_loss_count();
    set_tick_rate(settings.game_speed);
    run_frames(game_frame, game_between);
    use_pad_map(PAD_MAP_MENUS);
}
