// challenge.cpp: the best default-speed row, copied out when the player leaves
#include "scores/challenge.h"

#include "scores/file_bytes.h"
#include "scores/hiscore_file.h"

void export_challenge()
{
    load_high_scores();
    const HighScoreEntry *best = nullptr;
    for (const HighScoreEntry &row : stored_table.rows) {
        if (row.letter == CHALLENGE_LETTER) {
            best = &row;
            break;
        }
    }
    if (!best)
        return;
    // One row, its fields one after another, each digit as a single byte.
    unsigned char bytes[16];
    int n = 0;
    for (char c : best->name)
        bytes[n++] = (unsigned char)c;
    for (int d : best->score)
        bytes[n++] = (unsigned char)(d & 0xFF);
    for (int d : best->foods)
        bytes[n++] = (unsigned char)(d & 0xFF);
    for (int d : best->bonuses)
        bytes[n++] = (unsigned char)(d & 0xFF);
    bytes[n++] = (unsigned char)best->letter;
    save_score_file(CHALLENGE_FILE, bytes, sizeof bytes);
}
