// hiscore_file.cpp: the ten-row table, in memory and in hiscore.dat
#include "scores/hiscore_file.h"

#include <cstdio>

#include "scores/file_bytes.h"

// Reads and writes the score table as a plain run of bytes. One walker fixes the order of the
// fields and takes a reading or a writing callback, so both directions share one layout. Loading
// fills stored_table, while saving writes new_table. The callbacks reach the file through
// table_file, which is set before a walk and null again after it.
HighScoreTable stored_table;
HighScoreTable new_table;

static FILE *table_file;
static int write_failed;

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
    if (putc((unsigned char)*c, table_file) == EOF)
        write_failed = 1;
}

static void write_digit(int *d)
{
    if (putc(*d & 0xFF, table_file) == EOF)
        write_failed = 1;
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

void load_high_scores()
{
    table_file = fopen(HIGH_SCORE_FILE, "rb");
    walk_table(&stored_table, read_char, read_digit);
    if (table_file)
        fclose(table_file);
    table_file = nullptr;
}

void save_high_scores()
{
    table_file = open_for_update(HIGH_SCORE_FILE);
    if (!table_file)
        return;
    // Cleared per save, since the callbacks only ever set it.
    write_failed = 0;
    walk_table(&new_table, write_char, write_digit);
    finish_writing(table_file, HIGH_SCORE_FILE, write_failed);
    table_file = nullptr;
}

void read_top_score()
{
    table_file = fopen(HIGH_SCORE_FILE, "rb");
    // Ten names of six bytes come first, so byte 60 starts rank 1's score.
    for (int i = 0; i < 60; i++)
        next_byte();
    for (int &d : stored_table.rows[0].score)
        read_digit(&d);
    if (table_file)
        fclose(table_file);
    table_file = nullptr;
}
