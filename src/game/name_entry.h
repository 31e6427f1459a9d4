// name_entry.h: typing a name for a new high score while the new snake slides on
#pragma once

extern char name_buffer[6];
extern int name_length;

const char NAME_BLANK = ' ';

void name_entry_step();
