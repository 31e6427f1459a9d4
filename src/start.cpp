// start.cpp: what start-up does once the library, keyboard, display and sound are up
#include "start.h"

#include <allegro.h>

#include "data/assets.h"
#include "base/clock.h"
#include "input/keys.h"
#include "base/random.h"
#include "data/readers.h"
#include "replay/replay_file.h"
#include "display/redraw.h"
#include "display/wipe.h"
#include "base/settings.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/snake.h"
#include "scores/hiscore_file.h"
#include "screens/main_menu.h"

// Takes the game from a ready library to loaded pictures, a placed snake and looping music, and
// shuts it down again. start_program stops at the first failure and returns its text. A kept
// replay is laid over that state: its options, draws, bonus place, ticks and held keys are put in
// before run_game, so start_program has to come first.
static int failing_buffers = 0;

void fail_buffer_allocation(int buffers)
{
    failing_buffers = buffers;
}

// A black 640 x 480 memory bitmap, or null when memory runs out.
static BITMAP *new_buffer(int which)
{
    // The mask is tested before the choice, so a value of 3 makes both allocations fail and 0
    // makes neither.
    BITMAP *b = failing_buffers & which ? nullptr : create_bitmap(640, 480);
    if (b) {
        prefault_bitmap(b);
        clear_bitmap(b);
    }
    return b;
}

const char *start_program()
{
    reset_settings();
    back_buffer = new_buffer(FAIL_BACK_BUFFER);
    wipe_buffer = new_buffer(FAIL_WIPE_BUFFER);
    // One buffer may exist here while the other is null; it stays allocated until shut_down, as
    // destroy_bitmap accepts null.
    if (!back_buffer || !wipe_buffer)
        return "cannot create the drawing buffers: out of memory";
    forget_backdrop();
    const char *why = load_assets();
    if (why)
        return why;
    read_top_score();
    reset_snake();
    start_sample(SOUND_MUSIC, 255, 128, 1000, 1);
    return nullptr;
}

void shut_down()
{
    destroy_bitmap(back_buffer);
    destroy_bitmap(wipe_buffer);
    back_buffer = wipe_buffer = nullptr;
    allegro_exit();
}

void start_kept_game(const ReplayGameStart &game)
{
    choose_speed_level(game.speed_level);
    settings.theme = settings.theme_cursor = game.theme;
    // Themes count from 1 and rows from 0, so theme 3 takes row 2; a theme of 0 would read before
    // the table.
    settings.SnakeSprites = THEME_SPRITES[game.theme - 1];
    settings.effects_on = game.effects_on;
    // The mark is 1 for on and 2 for off, unlike the flag's 1 and 0.
    settings.effects_mark = game.effects_on ? 1 : 2;
    settings.music_on = game.music_on;
    settings.music_mark = game.music_on ? 1 : 2;
    if (!game.music_on)
        stop_music();
    restore_random_draws(game.draws);
    bonus.bonus_x = game.bonus_x;
    bonus.bonus_y = game.bonus_y;
    tick_counter.store(game.pending_ticks);
    for (int i = 0; i < game.held_count; i++)
        queue_change(game.held[i], EVENT_HOLD);
    take_key_events();
    load_high_scores();
}

void play_from_game_start(const ReplayGameStart &game)
{
    start_kept_game(game);
    run_game();
    // The game was left as a game is, for the menu, which goes on as the recording does.
    wipe_screen();
    main_menu();
}
