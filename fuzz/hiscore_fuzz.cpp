// hiscore_fuzz.cpp: hiscore.dat's bytes through loading, ranking, saving and the table screen
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/assets.h"
#include "base/clock.h"
#include "base/settings.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "harness.h"
#include "scores/challenge.h"
#include "scores/hiscore_file.h"
#include "screens/table_screen.h"

// A play folder of links to the built datafiles, loaded once, as start-up does.
static void start_game_once()
{
    static bool up = false;
    if (up)
        return;
    start_library();
    screen = create_bitmap(640, 480);
    back_buffer = create_bitmap(640, 480);
    wipe_buffer = create_bitmap(640, 480);
    const std::string &dir = scratch_dir();
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        std::string from = std::string(COIL_PLAY_DIR) + "/" + entry.file_name;
        std::string to = dir + "/" + entry.file_name;
        if (symlink(from.c_str(), to.c_str()) != 0 && errno != EEXIST)
            perror(to.c_str());
    }
    if (chdir(dir.c_str()) != 0) {
        perror(dir.c_str());
        abort();
    }
    const char *why = load_assets();
    if (why) {
        fprintf(stderr, "hiscore_fuzz: %s (build the datafiles first)\n", why);
        abort();
    }
    up = true;
}

// What the table screen draws each frame over its background, read from the file as it does.
static void show_table()
{
    load_high_scores();
    draw_table_rows();
}

// A table written and read back must come back as it was, digits as their low byte.
static void check_round_trip(const HighScoreTable &written)
{
    load_high_scores();
    for (int r = 0; r < 10; r++) {
        const HighScoreEntry &w = written.rows[r], &s = stored_table.rows[r];
        bool same = memcmp(w.name, s.name, sizeof w.name) == 0 && w.letter == s.letter;
        for (int n = 0; n < 4; n++)
            same &= (w.score[n] & 0xFF) == s.score[n];
        for (int n = 0; n < 3; n++)
            same &= (w.foods[n] & 0xFF) == s.foods[n];
        for (int n = 0; n < 2; n++)
            same &= (w.bonuses[n] & 0xFF) == s.bonuses[n];
        if (!same) {
            fprintf(stderr, "hiscore_fuzz: row %d did not read back as saved\n", r + 1);
            abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    start_game_once();
    reset_settings();
    stored_table = HighScoreTable{};
    new_table = HighScoreTable{};
    write_file(HIGH_SCORE_FILE, bytes, size);
    unlink(CHALLENGE_FILE);

    // Start-up and the main menu's way out.
    read_top_score();
    draw_hud();
    export_challenge();
    show_table();

    // A finished game whose score is the input's last four bytes, ones first.
    clear_counters();
    for (int n = 0; n < 4; n++)
        counters.score_digits[n] = (size > (size_t)n ? bytes[size - 1 - n] : 9) % 10;
    counters.food_digits[0] = counters.bonus_digits[0] = size % 10;
    if (rank_finished_game()) {
        memcpy(name_entry.name, "fuzz  ", 6);
        build_new_table();
        save_high_scores();
        check_round_trip(new_table);
        read_top_score();
        show_table();
    }
    return 0;
}
