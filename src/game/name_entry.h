// name_entry.h: typing a name for a new high score while the new snake slides on
#pragma once

struct LetterKey {
    int scancode;
    char letter;
};

extern char name_buffer[6];
extern int name_length;

const char NAME_BLANK = ' ';
extern const LetterKey LETTER_KEYS[26];

void name_entry_step();
