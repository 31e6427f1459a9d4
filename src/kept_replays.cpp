// kept_replays.cpp: the replay of every high-score row, kept in the player's folder beside the table
#include "kept_replays.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/recorder.h"
#include "game/ranking.h"
#include "scores/hiscore_file.h"
#include "scores/score_lock.h"

const char REPLAY_FOLDER[] = "replays";

// The side file: a line for each row that has a replay, "rank score name file". The
// 160-byte table has no room for it, so the row's score and name tell whether the line
// still belongs to the row at its rank.
static const char LINKS_FILE[] = "replays/links.txt";
static const char LINKS_HEADING[] = "# Coil's kept replays: rank score name file, for the rows of hiscore.dat\n";
static const char SESSION_PREFIX[] = ".session-";
static const char REPLAY_SUFFIX[] = ".replay";

struct Link {
    int present;
    int score;
    char name[7];
    char file[96];
};

static Link links[11];   // by rank, 1 to 10

// A name as it may stand in a file name: letters and digits, anything else an underscore,
// the blanks after it left off.
static void row_name(const HighScoreEntry &row, char *name)
{
    int length = 6;
    while (length > 0 && row.name[length - 1] == ' ')
        length--;
    for (int i = 0; i < length; i++) {
        char c = row.name[i];
        name[i] = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
    }
    if (length == 0)
        name[length++] = '_';
    name[length] = 0;
}

static int belongs(const Link &link, const HighScoreEntry &row)
{
    char name[7];
    row_name(row, name);
    return link.present && link.score == digits_total(row.score, 4) && strcmp(link.name, name) == 0;
}

// A kept replay's own file name: what keep_row_replay makes, and nothing that leaves the folder.
static int kept_name(const char *file)
{
    size_t n = strlen(file), suffix = strlen(REPLAY_SUFFIX);
    if (n <= suffix || n >= sizeof links[0].file || strcmp(file + n - suffix, REPLAY_SUFFIX) != 0)
        return 0;
    if (strspn(file, "0123456789") != 8 || file[8] != '-')
        return 0;
    return strspn(file, "0123456789abcdefghijklmnopqrstuvwxyz_-.") == n && !strstr(file, "..");
}

// The links that still belong to the rows of `table`; returns how many lines did not.
static int read_links(const HighScoreTable &table)
{
    for (Link &link : links)
        link.present = 0;
    FILE *file = fopen(LINKS_FILE, "r");
    if (!file)
        return 0;
    char line[256];
    int dropped = 0;
    while (fgets(line, sizeof line, file)) {
        Link link = {1, 0, "", ""};
        int rank;
        if (line[0] == '#')
            continue;
        if (sscanf(line, "%d %d %6s %95s", &rank, &link.score, link.name, link.file) == 4 && rank >= 1 &&
            rank <= 10 && kept_name(link.file) && belongs(link, table.rows[rank - 1]))
            links[rank] = link;
        else
            dropped++;
    }
    fclose(file);
    return dropped;
}

static void write_links()
{
    char temporary[64];
    snprintf(temporary, sizeof temporary, "%s.%d", LINKS_FILE, (int)getpid());
    FILE *file = fopen(temporary, "w");
    if (!file)
        return;
    int failed = fputs(LINKS_HEADING, file) == EOF;
    for (int rank = 1; rank <= 10; rank++)
        if (links[rank].present)
            failed |= fprintf(file, "%d %d %s %s\n", rank, links[rank].score, links[rank].name, links[rank].file) < 0;
    // The old side file stays until the new one is whole.
    if (fclose(file) != 0 || failed || rename(temporary, LINKS_FILE) != 0) {
        fprintf(stderr, "coil: cannot write %s: %s\n", LINKS_FILE, strerror(errno));
        unlink(temporary);
    }
}

static int linked(const char *file)
{
    for (int rank = 1; rank <= 10; rank++)
        if (links[rank].present && strcmp(links[rank].file, file) == 0)
            return 1;
    return 0;
}

// A run's recording whose run is over: its process is gone.
static int left_behind(const char *file)
{
    size_t prefix = strlen(SESSION_PREFIX);
    if (strncmp(file, SESSION_PREFIX, prefix) != 0)
        return 0;
    char *end;
    long pid = strtol(file + prefix, &end, 10);
    if (end == file + prefix || strcmp(end, REPLAY_SUFFIX) != 0 || pid <= 0)
        return 0;
    return pid != getpid() && kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

static void prune()
{
    DIR *folder = opendir(REPLAY_FOLDER);
    if (!folder)
        return;
    while (dirent *entry = readdir(folder)) {
        if ((kept_name(entry->d_name) && !linked(entry->d_name)) || left_behind(entry->d_name)) {
            char path[512];
            snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, entry->d_name);
            unlink(path);
        }
    }
    closedir(folder);
}

void tidy_replays()
{
    struct stat info;
    if (stat(REPLAY_FOLDER, &info) != 0)
        return;
    // Held throughout, so that a replay another game is keeping meanwhile is never taken for a stray one.
    lock_scores();
    load_high_scores();
    if (read_links(stored_table) > 0)
        write_links();
    prune();
    unlock_scores();
}

int record_session()
{
    if (mkdir(REPLAY_FOLDER, 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "coil: cannot make %s, so no replays are kept: %s\n", REPLAY_FOLDER, strerror(errno));
        return 0;
    }
    char path[64];
    snprintf(path, sizeof path, "%s/%s%d%s", REPLAY_FOLDER, SESSION_PREFIX, (int)getpid(), REPLAY_SUFFIX);
    const char *why = start_recording(path, "");
    if (why) {
        fprintf(stderr, "coil: cannot record into %s, so no replays are kept: %s\n", REPLAY_FOLDER, why);
        return 0;
    }
    return 1;
}

void keep_row_replay()
{
    int rank = 0;
    for (int k = 1; k <= 10; k++)
        if (rank_flags[k])
            rank = k;
    if (!recording() || !rank)
        return;
    if (mkdir(REPLAY_FOLDER, 0755) != 0 && errno != EEXIST)
        return;
    // The links made for the table this game was ranked against move down with its rows.
    read_links(stored_table);
    for (int k = 10; k > rank; k--)
        links[k] = links[k - 1];
    Link &link = links[rank];
    const HighScoreEntry &row = new_table.rows[rank - 1];
    link = {1, digits_total(row.score, 4), "", ""};
    row_name(row, link.name);
    time_t now = time(nullptr);
    char date[32];
    strftime(date, sizeof date, "%Y%m%d-%H%M%S", localtime(&now));
    link.present = 0;
    char name[7];
    strcpy(name, link.name);
    for (int copy = 1; copy <= 9 && !link.present; copy++) {
        char path[160];
        if (copy == 1)
            snprintf(link.file, sizeof link.file, "%s-%d-%s%s", date, link.score, name, REPLAY_SUFFIX);
        else
            snprintf(link.file, sizeof link.file, "%s-%d-%s-%d%s", date, link.score, name, copy, REPLAY_SUFFIX);
        snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, link.file);
        link.present = copy_recording(path);
    }
    write_links();
    prune();
}
