// replay_file.cpp: a replay's header: the rules that wrote it and the state it starts from
#include "replay/replay_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/safe_files.h"
#include "base/random.h"
#include "replay/script.h"
#include "base/settings.h"
#include "tables/rules_name.h"

// Turns the state a replay starts from into header lines and back, and lays that state out in a
// folder to replay in. Writing gathers the score files into one string through score_file_lines;
// reading walks the same lines in the same order with next_line, fills a ReplayHeader and stops at
// the first line that differs, so a change to one side needs the other. make_scratch_folder takes
// a header already read, links the datafiles and writes the score copies. The reading and folder
// functions return null on success, else a message, sometimes in a static buffer that a later call
// overwrites.
ReplayHeader replay_header;

// The format digit follows the blank directly: "# coil replay 2".
const char REPLAY_MAGIC[] = "# coil replay ";
const char RULES_NAME[] = COIL_RULES;
const char GAME_START_END[] = "# the game starts\n";
// The reader accepts a format of exactly one character, so this scheme ends at 9.
static const int FORMAT = 2;

// Bytes a line of the header holds, so that every line stays far inside the script reader's.
static const int BYTES_PER_LINE = 64;

int join_path(char *path, size_t size, const char *folder, const char *name)
{
    // An empty folder adds no slash, since "/name" would point at the root.
    int n = *folder ? snprintf(path, size, "%s/%s", folder, name) : snprintf(path, size, "%s", name);
    // snprintf returns the length it wanted, so a result equal to size is already too long: the
    // closing zero needs a byte.
    return n >= 0 && (size_t)n < size;
}

// Reads the file as it is now into `copy`.
static void read_score_file(const char *path, ReplayScoreFile *copy)
{
    // Cleared first because score_file_lines uses one copy for file after file; an absent file
    // would otherwise keep the counts of the one before.
    copy->present = copy->kept = 0;
    copy->size = 0;
    FILE *file = open_regular_for_reading(path);
    if (!file)
        return;
    // A file that opens but is empty is present with size 0, which the header keeps apart from
    // absent.
    copy->present = 1;
    copy->kept = (int)fread(copy->bytes, 1, KEPT_SCORE_BYTES, file);
    // The length from the file system: a long file is not read to its end for it.
    struct stat info;
    copy->size = fstat(fileno(file), &info) == 0 && info.st_size > copy->kept ? (long)info.st_size : copy->kept;
    fclose(file);
}

// These four lines stand in the order in which read_replay_header asks for them.
std::string replay_header_opening(const char *recorded_at)
{
    char line[512];
    snprintf(line, sizeof line, "%s%d\n# version %s\n# rules %s\n# recorded %s\n", REPLAY_MAGIC, FORMAT,
             COIL_VERSION, RULES_NAME, recorded_at);
    return line;
}

// The score files in `folder` as they are now, as header lines; 0 when a path is too long.
static int score_file_lines(const char *folder, std::string *text)
{
    // Static, as a copy takes over 64 KB, a lot for the stack.
    static ReplayScoreFile copy;
    char line[2 * BYTES_PER_LINE + 64];
    for (const char *name : SCORE_FILES) {
        char path[4096];
        if (!join_path(path, sizeof path, folder, name))
            return 0;
        read_score_file(path, &copy);
        if (!copy.present)
            snprintf(line, sizeof line, "# file %s absent\n", name);
        else
            snprintf(line, sizeof line, "# file %s %ld\n", name, copy.size);
        *text += line;
        // A file of 100 bytes gives a line of 64 bytes (128 digits) and one of 36 (72 digits); an
        // empty file gives none. The length line above tells the full size even when the tail is
        // left out here.
        for (int at = 0; at < copy.kept; at += BYTES_PER_LINE) {
            int n = snprintf(line, sizeof line, "# bytes ");
            for (int i = at; i < copy.kept && i < at + BYTES_PER_LINE; i++)
                n += snprintf(line + n, sizeof line - n, "%02x", copy.bytes[i]);
            snprintf(line + n, sizeof line - n, "\n");
            *text += line;
        }
    }
    return 1;
}

int write_replay_header(int fd, const char *folder, const char *recorded_at)
{
    // The header is built whole before anything is written, so a path that is too long leaves the
    // file untouched.
    std::string text = replay_header_opening(recorded_at);
    if (!score_file_lines(folder, &text))
        return ENAMETOOLONG;
    text += "# end of header\n";
    return write_all(fd, text.data(), text.size());
}

std::string game_start_lines(const char *folder, const char *carried, const int *held, int held_count)
{
    // read_game_start scans this line word for word, so `carried` must have the form "pending P
    // bonus X,Y".
    char line[256];
    snprintf(line, sizeof line, "# game speed %d theme %d music %d effects %d draws %ld %s held", settings.speed_level,
             settings.theme, settings.music_on, settings.effects_on, random_draws(), carried);
    std::string text = line;
    // Codes without a name are left out, as one unknown name would make read_game_start refuse the
    // whole line.
    for (int i = 0; i < held_count && i < GAME_START_HELD; i++)
        if (code_name(held[i]))
            text = text + " " + code_name(held[i]);
    text += "\n";
    score_file_lines(folder, &text);
    return text + GAME_START_END;
}

// The header is read line by line from a buffer that need not end in a zero byte.
struct HeaderText {
    const char *text;
    // `at` is the offset of the next unread byte; setting it back to an earlier value reads those
    // lines again.
    size_t size, at;
    // Overwritten by the next call of next_line, so whatever is needed longer must be copied out
    // first.
    char line[256];
};

// The next line without its newline; 0 at the end of the text or for a line too long to
// be the header's.
static int next_line(HeaderText *h)
{
    size_t n = 0;
    while (h->at < h->size && h->text[h->at] != '\n') {
        // Keeps a byte for the closing zero, so a line holds at most 255 characters. The longest
        // line of score bytes, "# bytes " and 128 digits, takes 136.
        if (n + 1 >= sizeof h->line)
            return 0;
        h->line[n++] = h->text[h->at++];
    }
    // A last line without its newline counts as cut off and is not handed out.
    if (h->at >= h->size)
        return 0;
    h->at++;
    h->line[n] = 0;
    return 1;
}

// Lower case only, as %02x writes it; a capital digit makes the line damaged.
static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A whole number of up to twelve digits, or -1.
static long parse_size(const char *word)
{
    // Twelve digits stay far inside a 64-bit long, so the sum below cannot overflow. An empty word
    // is refused here because it would otherwise come out as 0.
    if (!*word || strlen(word) > 12)
        return -1;
    long value = 0;
    for (const char *c = word; *c; c++) {
        if (*c < '0' || *c > '9')
            return -1;
        value = value * 10 + (*c - '0');
    }
    return value;
}

// Reads back what score_file_lines wrote for one file: the length line, then byte lines until the
// count that the length calls for is reached.
static const char *read_score_copy(HeaderText *h, const char *name, ReplayScoreFile *copy)
{
    char expected[64];
    snprintf(expected, sizeof expected, "# file %s ", name);
    size_t prefix = strlen(expected);
    if (!next_line(h) || strncmp(h->line, expected, prefix) != 0)
        return "the header does not list the score files as Coil writes them";
    const char *rest = h->line + prefix;
    // An absent file gets size 0, so the loop below reads no byte lines for it.
    copy->present = strcmp(rest, "absent") != 0;
    copy->size = copy->present ? parse_size(rest) : 0;
    copy->kept = 0;
    if (copy->size < 0)
        return "a score file's length in the header is not a number";
    // A length of 70000 calls for 65536 bytes, in 1024 full lines; a length of 100 calls for just
    // 100.
    long keep = copy->size < KEPT_SCORE_BYTES ? copy->size : KEPT_SCORE_BYTES;
    while (copy->kept < keep) {
        if (!next_line(h) || strncmp(h->line, "# bytes ", 8) != 0)
            return "the header holds fewer bytes of a score file than its length";
        const char *hex = h->line + 8;
        size_t digits = strlen(hex);
        // Two digits make a byte, so an odd count is damage. The last test keeps the writes inside
        // copy->bytes, as keep is at most KEPT_SCORE_BYTES: with 64 of 100 bytes read, a line of
        // 37 more is refused.
        if (digits == 0 || digits % 2 || digits / 2 > (size_t)BYTES_PER_LINE || copy->kept + (long)digits / 2 > keep)
            return "a line of score file bytes in the header is damaged";
        for (size_t i = 0; i < digits; i += 2) {
            int high = hex_value(hex[i]), low = hex_value(hex[i + 1]);
            if (high < 0 || low < 0)
                return "a line of score file bytes in the header is damaged";
            copy->bytes[copy->kept++] = (unsigned char)(high * 16 + low);
        }
    }
    return nullptr;
}

// Far more random numbers than a run draws in months of play, yet few enough that a
// damaged count cannot keep the game drawing them for more than a moment.
static const long MOST_GAME_DRAWS = 10000000;

// "# game speed S theme T music M effects E draws N pending P bonus X,Y held NAME ...":
// where a kept replay's game began.
static const char *read_game_start(const char *line, ReplayGameStart *game)
{
    // Stays 0 unless sscanf gets past the word "held". %n is not counted among the eight values,
    // so without this a line cut short after the bonus would pass.
    int used = 0;
    if (sscanf(line, "# game speed %d theme %d music %d effects %d draws %ld pending %d bonus %d,%d held%n",
               &game->speed_level, &game->theme, &game->music_on, &game->effects_on, &game->draws,
               &game->pending_ticks, &game->bonus_x, &game->bonus_y, &used) != 8 || !used)
        return "the replay's line where its game began is damaged";
    if (game->speed_level < 1 || game->speed_level > SPEED_LEVEL_COUNT || game->theme < 1 ||
        game->theme > THEME_COUNT)
        return "the replay's line where its game began names no speed or theme of this Coil";
    if (game->draws < 0 || game->draws > MOST_GAME_DRAWS || game->pending_ticks < 0 ||
        game->pending_ticks > 1000000)
        return "the replay's line where its game began is damaged";
    ScriptCommand command;
    const char *word;
    game->held_count = 0;
    // A line that ends at "held" had no key down. It returns here because "press" with nothing
    // after it is an error to the script parser.
    if (!line[used])
        return nullptr;
    // " UP PAD_A" becomes "press UP PAD_A", so the held names are looked up by the same parser
    // that reads the replay's key changes; of its result just the codes are used.
    std::string as_press = std::string("press") + (line + used);
    if (parse_script_line(as_press.c_str(), &command, &word))
        return "the replay's line where its game began holds an unknown key";
    for (int i = 0; i < command.held_count && i < GAME_START_HELD; i++)
        game->held[game->held_count++] = command.held[i];
    return nullptr;
}

// The header is filled line by line, so after a failure it holds a mix of new and old values;
// *body is set on success alone.
const char *read_replay_header(const char *text, size_t size, ReplayHeader *header, size_t *body, int any_rules)
{
    static char why[256];
    HeaderText h = {text, size, 0, {}};
    size_t magic = strlen(REPLAY_MAGIC);
    if (!next_line(&h) || strncmp(h.line, REPLAY_MAGIC, magic) != 0)
        return "not a Coil replay: it does not start with its header";
    header->format = atoi(h.line + magic);
    // The length test refuses "2x" and "02", which atoi would both take as 2.
    if (header->format < 1 || header->format > FORMAT || strlen(h.line + magic) != 1)
        return "a replay of a format this Coil does not know";
    // This length test, and the one for the rules below, is what makes the strcpy after it fit: 31
    // characters for the version, 63 for the rules.
    if (!next_line(&h) || strncmp(h.line, "# version ", 10) != 0 || strlen(h.line + 10) >= sizeof header->version)
        return "the replay's header has no version line";
    strcpy(header->version, h.line + 10);
    header->rules[0] = 0;
    // Format 1 names no rules, so the version has to match instead, and any_rules does not lift
    // this.
    if (header->format == 1 && strcmp(header->version, COIL_VERSION) != 0) {
        snprintf(why, sizeof why, "recorded by Coil %s, which this Coil %s cannot replay", header->version,
                 COIL_VERSION);
        return why;
    }
    if (header->format >= 2) {
        if (!next_line(&h) || strncmp(h.line, "# rules ", 8) != 0 || strlen(h.line + 8) >= sizeof header->rules)
            return "the replay's header does not name its rules";
        strcpy(header->rules, h.line + 8);
        // A replay holds only the input: under other rules it would play another game.
        if (strcmp(header->rules, RULES_NAME) != 0 && !any_rules) {
            snprintf(why, sizeof why, "recorded under the rules %s, and this Coil plays by %s", header->rules,
                     RULES_NAME);
            return why;
        }
    }
    if (!next_line(&h) || strncmp(h.line, "# recorded ", 11) != 0)
        return "the replay's header has no date line";
    header->starts_at_game = 0;
    // The game line is optional, and the line read to look for it may turn out to be the first
    // score file's, so the place is kept to step back to.
    size_t before_game = h.at;
    if (header->format >= 2 && next_line(&h) && strncmp(h.line, "# game ", 7) == 0) {
        const char *wrong = read_game_start(h.line, &header->game);
        if (wrong)
            return wrong;
        header->starts_at_game = 1;
    } else {
        h.at = before_game;
    }
    // The names must come in SCORE_FILES order, so reordering or renaming in that table makes
    // replays already written unreadable.
    for (int f = 0; f < SCORE_FILE_COUNT; f++) {
        const char *why = read_score_copy(&h, SCORE_FILES[f], &header->files[f]);
        if (why)
            return why;
    }
    if (!next_line(&h) || strcmp(h.line, "# end of header") != 0)
        return "the replay's header does not end where it should";
    *body = h.at;
    return nullptr;
}

const char *read_replay_header_from(FILE *file, ReplayHeader *header, int *lines, int any_rules,
                                    const char *first_line)
{
    static char why[160];
    struct stat info;
    // Only a regular file has a length to go by here; a pipe is held back by HEADER_LIMIT below.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > REPLAY_BYTES_LIMIT) {
        snprintf(why, sizeof why, "%lld bytes, longer than the %ld MiB a replay may be", (long long)info.st_size,
                 REPLAY_BYTES_LIMIT >> 20);
        return why;
    }
    // The header is a few hundred kilobytes at most, whatever the score files hold.
    static const size_t HEADER_LIMIT = 1 << 20;
    // first_line must still end in its newline, or the next line runs on into it and the format
    // test fails.
    std::string text = first_line ? first_line : "";
    char line[512];
    *lines = first_line ? 1 : 0;
    // A score file kept to the full takes 1024 lines of 137 bytes, 137 KiB. The limit is tested
    // before a line is added, so the text may pass it by less than one buffer.
    while (text.size() < HEADER_LIMIT && fgets(line, sizeof line, file)) {
        text += line;
        ++*lines;
        // Stopping here leaves the file at the body's first line. Text that runs out or reaches
        // the limit without this line is refused by read_replay_header.
        if (strcmp(line, "# end of header\n") == 0)
            break;
    }
    if (ferror(file))
        return "cannot read it";
    size_t body;
    return read_replay_header(text.data(), text.size(), header, &body, any_rules);
}

int read_row_claim(const char *line, char name[6], int score_digits[4])
{
    int rank, score, used = 0;
    // `used` stays 0 when the opening quote is missing, though the rank alone already satisfies
    // the count.
    if (sscanf(line, "# row %d \"%n", &rank, &used) != 1 || !used)
        return 0;
    const char *start = line + used, *quote = strchr(start, '"');
    // The name must fit six letters and the score four digits; whatever follows the score is not
    // looked at.
    if (!quote || quote - start > 6 || sscanf(quote + 1, "%d", &score) != 1 || score < 0 || score > 9999)
        return 0;
    // From `# row 2 "ANNA" 1230 K` come "ANNA" with two blanks, without a closing zero, and the
    // digits 0, 3, 2, 1.
    for (int i = 0; i < 6; i++)
        name[i] = i < quote - start ? start[i] : ' ';
    for (int d = 0; d < 4; d++, score /= 10)
        score_digits[d] = score % 10;
    return 1;
}

const char *write_score_copies(const ReplayHeader *header, const char *folder)
{
    for (int f = 0; f < SCORE_FILE_COUNT; f++) {
        const ReplayScoreFile &copy = header->files[f];
        char path[4096];
        if (!join_path(path, sizeof path, folder, SCORE_FILES[f]))
            return "the scratch folder's path is too long";
        // A folder used before may still hold this file from another replay, and the game would
        // then start from scores the recorded run did not have.
        if (!copy.present) {
            unlink(path);
            continue;
        }
        // A folder kept from an earlier replay may hold a FIFO by that name, which would hold the open.
        int fd = open_regular(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return "cannot write the recorded score files into the scratch folder";
        // Writes the kept bytes, so a file longer than KEPT_SCORE_BYTES comes back as its first
        // part.
        int error = write_all(fd, copy.bytes, copy.kept);
        // close can report a write that failed late, so its result counts as well.
        if (close(fd) != 0 || error)
            return "cannot write the recorded score files into the scratch folder";
    }
    return nullptr;
}

static const char *fill_scratch_folder(const ReplayHeader *header, const char *path);

// A folder made for a replay's score files holds this mark, so that later replays may use it
// again; any other folder that holds anything may be a player's, whose files a replay would
// overwrite, and is never written to.
static const char REPLAY_FOLDER_MARK[] = ".coil-replay-folder";

// A folder that cannot be listed counts as not empty, so claim_replay_folder refuses it.
static int empty_folder(const char *folder)
{
    DIR *listing = opendir(folder);
    if (!listing)
        return 0;
    int empty = 1;
    while (dirent *entry = readdir(listing))
        empty &= strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0;
    closedir(listing);
    return empty;
}

// Accepts a folder it has just made, one that carries the mark, or an empty one; the first and
// last get the mark before any score file goes in, so a run cut short leaves a folder the next
// replay can use.
static const char *claim_replay_folder(const char *folder)
{
    static char why[4200];
    char mark[4096];
    struct stat info;
    if (!join_path(mark, sizeof mark, folder, REPLAY_FOLDER_MARK))
        return "the path of the folder for the replay's score files is too long";
    if (mkdir(folder, 0755) != 0) {
        if (errno != EEXIST)
            return "cannot make the folder for the replay's score files";
        // Comes before the test for emptiness, which a folder used before would fail. With lstat a
        // link by the mark's name does not count as the mark.
        if (lstat(mark, &info) == 0 && S_ISREG(info.st_mode))
            return nullptr;
        if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
            snprintf(why, sizeof why, "%s is not a folder", folder);
            return why;
        }
        if (!empty_folder(folder)) {
            snprintf(why, sizeof why, "%s holds files no replay made, which it would overwrite: name a new or empty folder",
                     folder);
            return why;
        }
    }
    static const char TEXT[] = "Made by coil-headless for a replay's score files; the next replay into it overwrites them.\n";
    int fd = open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : write_all(fd, TEXT, strlen(TEXT));
    // The first error is kept; close's own counts when the writing went well.
    if (fd >= 0 && close(fd) != 0 && !error)
        error = errno;
    return error ? "cannot write into the folder for the replay's score files" : nullptr;
}

const char *make_scratch_folder(const ReplayHeader *header, const char *folder, char *path, size_t size)
{
    if (folder) {
        // Its links to the datafiles would take the place of the datafiles they link to.
        char here[4096], there[PATH_MAX];
        // Must come before claim_replay_folder, which would already write its mark here. realpath
        // resolves links and dots, so "." is caught too; it fails for a folder not yet made, which
        // cannot be the current one.
        if (realpath(folder, there) && getcwd(here, sizeof here) && strcmp(here, there) == 0)
            return "the folder for the replay's score files is the current folder, which holds the datafiles";
        const char *why = claim_replay_folder(folder);
        if (why)
            return why;
        if (!realpath(folder, path) || strlen(path) >= size)
            return "cannot reach the folder for the replay's score files";
    } else {
        // A relative TMPDIR is passed over, so that the path does not depend on the current
        // folder.
        const char *tmp = getenv("TMPDIR");
        if (!tmp || tmp[0] != '/')
            tmp = "/tmp";
        // mkdtemp replaces the X's with a name not yet taken and makes the folder for this user
        // alone.
        if (snprintf(path, size, "%s/coil-replay-XXXXXX", tmp) >= (int)size || !mkdtemp(path))
            return "cannot make a scratch folder for the replay";
    }
    const char *why = fill_scratch_folder(header, path);
    // A full disk leaves no half-made scratch folder behind.
    if (why && !folder)
        remove_scratch_folder(path);
    return why;
}

static const char *fill_scratch_folder(const ReplayHeader *header, const char *path)
{
    // The links get absolute targets, since a relative one would be looked up from the scratch
    // folder.
    char here[4096];
    if (!getcwd(here, sizeof here))
        return "cannot tell which folder holds the datafiles";
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        char from[4096], to[4096];
        if (!join_path(from, sizeof from, here, entry.file_name) || !join_path(to, sizeof to, path, entry.file_name))
            return "the datafiles' folder's path is too long";
        // symlink fails when the name exists, so a link left by an earlier replay has to go first.
        unlink(to);
        if (symlink(from, to) != 0)
            return "cannot link the datafiles into the replay's folder";
    }
    return write_score_copies(header, path);
}

// Takes away just the names a replay puts there; unlink removes the links, not the datafiles
// behind them. Names that were not made yet are passed over, so a half-filled folder works too,
// and rmdir leaves a folder standing that holds anything else.
void remove_scratch_folder(const char *path)
{
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        char file[4096];
        if (join_path(file, sizeof file, path, entry.file_name))
            unlink(file);
    }
    for (const char *name : SCORE_FILES) {
        char file[4096];
        if (join_path(file, sizeof file, path, name))
            unlink(file);
    }
    char lock[4096];
    if (join_path(lock, sizeof lock, path, SCORE_LOCK_FILE))
        unlink(lock);
    rmdir(path);
}
