// name_entry.h: typing a name for a new high score while the new snake slides on
#pragma once

// While a name is typed the snake neither steers nor eats, and the game runs at this rate.
const int NAME_ENTRY_SPEED = 10;

struct NameEntry {
    int active;
    char name[6];
    int length;
};

extern NameEntry name_entry;

const char NAME_BLANK = ' ';

// The game screen's way into name entry, once a finished game has ranked, and its way out
// once name_entry_step has saved the name; the game then runs on at the player's speed.
void start_name_entry();
void end_name_entry();
// One step of typing; returns 1 when the name was confirmed and saved.
int name_entry_step();

// A name left half typed (a watched game ended early): the next name starts afresh.
void forget_name_entry();
