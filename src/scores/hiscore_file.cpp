// hiscore_file.cpp: the ten-row table, in memory and in hiscore.dat
#include "scores/hiscore_file.h"

#include <cstdio>

#include "scores/file_bytes.h"
#include "scores/score_lock.h"

// Reads and writes the score table as a plain run of bytes. One walker fixes the order of the
// fields and takes a reading or a writing callback, so both directions share one layout. Loading
// fills stored_table, while saving writes new_table. The callbacks reach the file through
// table_file, which is set before a walk and null again after it.
HighScoreTable stored_table;
HighScoreTable new_table;

static FILE *table_file;
// The table as it goes to the file, byte by byte, so that it is written in one go.
static unsigned char table_bytes[160];
static int bytes_written;

// A file that cannot be opened reads as one of length zero.
static int next_byte()
{
    return table_file ? getc(table_file) : EOF;
}

static void read_char(char *c) { *c = (char)next_byte(); }
// Past the end of the file this stores EOF, a negative number and so no digit; nothing stops the
// walk early.
static void read_digit(int *d) { *d = next_byte(); }

static void write_char(char *c)
{
    table_bytes[bytes_written++] = (unsigned char)*c;
}

static void write_digit(int *d)
{
    table_bytes[bytes_written++] = (unsigned char)(*d & 0xFF);
}

// The file holds the table column by column: names, scores, foods, bonuses, letters.
static void walk_table(HighScoreTable *t, void (*on_char)(char *), void (*on_digit)(int *))
{
    for (HighScoreEntry &row : t->rows)
        for (char &c : row.name)
            on_char(&c);
    for (HighScoreEntry &row : t->rows)
        for (int &d : row.score)
            on_digit(&d);
    for (HighScoreEntry &row : t->rows)
        for (int &d : row.foods)
            on_digit(&d);
    for (HighScoreEntry &row : t->rows)
        for (int &d : row.bonuses)
            on_digit(&d);
    for (HighScoreEntry &row : t->rows)
        on_char(&row.letter);
}

static void close_table()
{
    if (table_file)
        fclose(table_file);
    table_file = nullptr;
    unlock_scores();
}

int name_length(const HighScoreEntry &row)
{
    int length = 6;
    while (length > 0 && row.name[length - 1] == ' ')
        length--;
    return length;
}

void load_high_scores()
{
    lock_scores();
    table_file = open_score_file(HIGH_SCORE_FILE);
    walk_table(&stored_table, read_char, read_digit);
    close_table();
}

int save_high_scores()
{
    bytes_written = 0;
    walk_table(&new_table, write_char, write_digit);
    return save_score_file(HIGH_SCORE_FILE, table_bytes, sizeof table_bytes);
}

void read_top_score()
{
    lock_scores();
    table_file = open_score_file(HIGH_SCORE_FILE);
    for (int i = 0; i < 60; i++)
        next_byte();
    for (int &d : stored_table.rows[0].score)
        read_digit(&d);
    close_table();
}
