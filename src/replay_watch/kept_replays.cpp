// kept_replays.cpp: the replay of every high-score row, kept in the player's folder beside the table
#include "replay_watch/kept_replays.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "base/safe_files.h"
#include "game/claims.h"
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
    int length = name_length(row);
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
    FILE *file = open_regular_for_reading(LINKS_FILE);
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
    std::string text = LINKS_HEADING;
    for (int rank = 1; rank <= 10; rank++) {
        char line[160];
        if (links[rank].present) {
            snprintf(line, sizeof line, "%d %d %s %s\n", rank, links[rank].score, links[rank].name, links[rank].file);
            text += line;
        }
    }
    // The old side file stays until the new one is whole on disk.
    int error = replace_durably(LINKS_FILE, text.data(), text.size());
    if (error)
        fprintf(stderr, "coil: cannot write %s: %s\n", LINKS_FILE, strerror(error));
}

// The folder as a folder of its own: a symbolic link in its place could lead the cleaning
// into files that are not the game's, so such a folder is left alone and nothing is kept.
static int open_replay_folder()
{
    return open(REPLAY_FOLDER, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

static int linked(const char *file)
{
    for (int rank = 1; rank <= 10; rank++)
        if (links[rank].present && strcmp(links[rank].file, file) == 0)
            return 1;
    return 0;
}

// A file of a run that is over, its process gone: PREFIX PID SUFFIX.
static int left_by_dead_run(const char *file, const char *prefix, const char *suffix)
{
    size_t n = strlen(prefix);
    if (strncmp(file, prefix, n) != 0)
        return 0;
    char *end;
    long pid = strtol(file + n, &end, 10);
    if (end == file + n || strcmp(end, suffix) != 0 || pid <= 0)
        return 0;
    return pid != getpid() && kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

// A run's recording, or a half-written side file, whose run is over.
static int left_behind(const char *file)
{
    static const char LINKS_TEMPORARY[] = "links.txt.";
    return left_by_dead_run(file, SESSION_PREFIX, REPLAY_SUFFIX) || left_by_dead_run(file, LINKS_TEMPORARY, "") ||
           left_by_dead_run(file, LINKS_TEMPORARY, ".new");
}

static void prune()
{
    int fd = open_replay_folder();
    DIR *folder = fd < 0 ? nullptr : fdopendir(fd);
    if (!folder) {
        if (fd >= 0)
            close(fd);
        return;
    }
    while (dirent *entry = readdir(folder))
        if ((kept_name(entry->d_name) && !linked(entry->d_name)) || left_behind(entry->d_name))
            unlinkat(fd, entry->d_name, 0);
    closedir(folder);
}

// The last line of a file, without its newline.
static int last_line(const char *path, char *line, size_t size)
{
    FILE *file = open_regular_for_reading(path);
    if (!file)
        return 0;
    char buffer[512];
    int found = 0;
    if (fseek(file, -(long)sizeof buffer + 1, SEEK_END) != 0)
        rewind(file);
    while (fgets(buffer, sizeof buffer, file)) {
        snprintf(line, size, "%.*s", (int)strcspn(buffer, "\n"), buffer);
        found = 1;
    }
    fclose(file);
    return found;
}

// Whether `line` is a row claim "# row RANK TAIL".
static int claims_row(const char *line, const char *tail)
{
    int rank, used = 0;
    return sscanf(line, "# row %d%n", &rank, &used) == 1 && used && strcmp(line + used, tail) == 0;
}

// The first line of a recording that claims the row, into `line`.
static int find_row_claim(const char *path, const char *tail, char *line, size_t size)
{
    FILE *file = open_regular_for_reading(path);
    if (!file)
        return 0;
    char buffer[512];
    int found = 0;
    while (!found && fgets(buffer, sizeof buffer, file)) {
        buffer[strcspn(buffer, "\n")] = 0;
        if (claims_row(buffer, tail)) {
            snprintf(line, size, "%s", buffer);
            found = 1;
        }
    }
    fclose(file);
    return found;
}

static void kept_file_name(const HighScoreEntry &row, Link *link, int copy)
{
    time_t now = time(nullptr);
    char date[32];
    strftime(date, sizeof date, "%Y%m%d-%H%M%S", localtime(&now));
    if (copy == 1)
        snprintf(link->file, sizeof link->file, "%s-%d-%s%s", date, link->score, link->name, REPLAY_SUFFIX);
    else
        snprintf(link->file, sizeof link->file, "%s-%d-%s-%d%s", date, link->score, link->name, copy, REPLAY_SUFFIX);
}

// A row the table has and no link names: a run that ended between writing the table and
// linking its replay. Its kept replay is linked if it was written, else cut from that
// run's recording, which a run that is over leaves behind.
static int recover_row(int rank, int fd)
{
    const HighScoreEntry &row = stored_table.rows[rank - 1];
    char tail[64], line[512], path[512];
    row_claim_tail(row, tail, sizeof tail);
    Link link = {0, digits_total(row.score, 4), "", ""};
    row_name(row, link.name);
    DIR *folder = fdopendir(dup(fd));
    if (!folder)
        return 0;
    // A duplicate shares the folder's read position with the calls before.
    rewinddir(folder);
    char session[512] = "";
    while (dirent *entry = readdir(folder)) {
        snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, entry->d_name);
        if (kept_name(entry->d_name) && !linked(entry->d_name) && last_line(path, line, sizeof line) &&
            claims_row(line, tail)) {
            strcpy(link.file, entry->d_name);
            link.present = 1;
            break;
        }
        if (left_behind(entry->d_name) && strncmp(entry->d_name, SESSION_PREFIX, strlen(SESSION_PREFIX)) == 0 &&
            find_row_claim(path, tail, line, sizeof line))
            snprintf(session, sizeof session, "%s", path);
    }
    closedir(folder);
    for (int copy = 1; copy <= 9 && !link.present && session[0] && find_row_claim(session, tail, line, sizeof line);
         copy++) {
        kept_file_name(row, &link, copy);
        snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, link.file);
        link.present = cut_game_recording(session, line, path);
    }
    if (link.present)
        links[rank] = link;
    return link.present;
}

void tidy_replays()
{
    int fd = open_replay_folder();
    if (fd < 0)
        return;
    // Held throughout, so that a replay another game is keeping meanwhile is never taken for a stray one.
    lock_scores();
    load_high_scores();
    int changed = read_links(stored_table) > 0;
    for (int rank = 1; rank <= 10; rank++)
        if (!links[rank].present)
            changed |= recover_row(rank, fd);
    close(fd);
    if (changed)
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
    int fd = open_replay_folder();
    if (fd < 0) {
        fprintf(stderr, "coil: %s is not a folder of its own, so no replays are kept\n", REPLAY_FOLDER);
        return 0;
    }
    close(fd);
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
    // The row goes in at the first rank it fits, as the table is built; a damaged table's
    // later fits hold other players' rows.
    int rank = 0;
    for (int k = 10; k >= 1; k--)
        if (ranking.fits[k])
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
    link.present = 0;
    for (int copy = 1; copy <= 9 && !link.present; copy++) {
        char path[160];
        kept_file_name(row, &link, copy);
        snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, link.file);
        link.present = keep_game_recording(path);
    }
    write_links();
    prune();
}

// What a rank's kept replay was found to be, and the file as it was then: a kept replay is
// written once, so its header is read again only when the file is another or has changed.
struct SeenReplay {
    char file[sizeof links[0].file];
    struct stat info;
    int watchable;
};
static SeenReplay seen[11];

static int same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether a rank's kept replay can be watched from its game's start by this build: one kept
// before replays held their game alone, or under other rules, cannot.
static int watchable(int rank)
{
    static ReplayHeader header;
    char path[160];
    snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, links[rank].file);
    FILE *replay = open_regular_for_reading(path);
    if (!replay)
        return 0;
    SeenReplay &was = seen[rank];
    struct stat info;
    int known = fstat(fileno(replay), &info) == 0;
    if (!known || strcmp(was.file, links[rank].file) != 0 || !same_file(was.info, info)) {
        int lines;
        was.watchable = !read_replay_header_from(replay, &header, &lines) && header.starts_at_game;
        snprintf(was.file, sizeof was.file, "%s", known ? links[rank].file : "");
        was.info = info;
    }
    fclose(replay);
    return was.watchable;
}

int kept_rows(int kept[11])
{
    read_links(stored_table);
    int newest = 0;
    for (int rank = 1; rank <= 10; rank++) {
        kept[rank] = links[rank].present && watchable(rank);
        // Kept replays are named by the date and time they were kept, so the latest sorts last.
        if (kept[rank] && (!newest || strcmp(links[rank].file, links[newest].file) > 0))
            newest = rank;
    }
    return newest;
}

const char *kept_row_path(int rank)
{
    static char path[160];
    load_high_scores();
    read_links(stored_table);
    if (rank < 1 || rank > 10 || !links[rank].present)
        return nullptr;
    snprintf(path, sizeof path, "%s/%s", REPLAY_FOLDER, links[rank].file);
    return path;
}
