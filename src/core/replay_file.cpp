// replay_file.cpp: a replay's header: the version that wrote it and the score files it started from
#include "core/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/safe_files.h"

// Writes and reads the text header at the front of a replay, and builds a folder holding the score
// files that header describes. Writing runs from write_replay_header through read_score_file to
// write_all; reading runs from read_replay_header through next_line and read_score_copy into a
// ReplayHeader, which write_score_copies turns back into files. Writer and reader both walk
// SCORE_FILES in order and spell out the same line formats, so a change to one needs the same
// change in the other.
ReplayHeader replay_header;

const char REPLAY_MAGIC[] = "# coil replay 1";

// Bytes a line of the header holds, so that every line stays far inside the script reader's.
static const int BYTES_PER_LINE = 64;

int join_path(char *path, size_t size, const char *folder, const char *name)
{
    // snprintf returns the length it wanted, without the zero byte, so a result equal to size is
    // already a cut path: "ab/c" needs 4 characters and a size of 5.
    int n = *folder ? snprintf(path, size, "%s/%s", folder, name) : snprintf(path, size, "%s", name);
    return n >= 0 && (size_t)n < size;
}

int write_all(int fd, const char *text, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        // A signal that arrives before anything was written is no failure; the same bytes are
        // offered again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        // A short write moves on by what was taken: if 60 of 100 bytes went out, the next call
        // offers the last 40.
        text += n;
        length -= (size_t)n;
    }
    return 1;
}

static int write_text(int fd, const char *text)
{
    return write_all(fd, text, strlen(text));
}

// Reads the file as it is now into `copy`.
static void read_score_file(const char *path, ReplayScoreFile *copy)
{
    // Cleared first because the caller reuses one copy for all the files; a file that cannot be
    // opened is then reported as absent.
    copy->present = copy->kept = 0;
    copy->size = 0;
    FILE *file = open_regular_for_reading(path);
    if (!file)
        return;
    copy->present = 1;
    copy->kept = (int)fread(copy->bytes, 1, KEPT_SCORE_BYTES, file);
    copy->size = copy->kept;
    // The tail is counted but not stored, so a file of 70000 bytes gives kept 65536 and size
    // 70000.
    while (getc(file) != EOF)
        copy->size++;
    fclose(file);
}

int write_replay_header(int fd, const char *folder, const char *recorded_at)
{
    // Static because the structure is over 64 KB, a lot to put on the stack; two calls must
    // therefore not overlap.
    static ReplayScoreFile copy;
    // The longest line is one of bytes: 8 characters of prefix, 128 hex digits, the newline and
    // the zero byte, 138 of the 192 here.
    char line[2 * BYTES_PER_LINE + 64];
    snprintf(line, sizeof line, "%s\n# version %s\n# recorded %s\n", REPLAY_MAGIC, COIL_VERSION, recorded_at);
    if (!write_text(fd, line))
        return 0;
    for (const char *name : SCORE_FILES) {
        char path[4096];
        if (!join_path(path, sizeof path, folder, name))
            return 0;
        read_score_file(path, &copy);
        if (!copy.present)
            snprintf(line, sizeof line, "# file %s absent\n", name);
        else
            snprintf(line, sizeof line, "# file %s %ld\n", name, copy.size);
        if (!write_text(fd, line))
            return 0;
        // 100 kept bytes make one line of 64 and one of 36; an empty file has its "# file" line
        // and no bytes lines.
        for (int at = 0; at < copy.kept; at += BYTES_PER_LINE) {
            int n = snprintf(line, sizeof line, "# bytes ");
            for (int i = at; i < copy.kept && i < at + BYTES_PER_LINE; i++)
                n += snprintf(line + n, sizeof line - n, "%02x", copy.bytes[i]);
            snprintf(line + n, sizeof line - n, "\n");
            if (!write_text(fd, line))
                return 0;
        }
    }
    return write_text(fd, "# end of header\n");
}

// The header is read line by line from a buffer that need not end in a zero byte.
struct HeaderText {
    const char *text;
    size_t size, at;
    char line[256];
};

// The next line without its newline; 0 at the end of the text or for a line too long to
// be the header's.
static int next_line(HeaderText *h)
{
    size_t n = 0;
    while (h->at < h->size && h->text[h->at] != '\n') {
        // One place stays free for the zero byte, so 255 characters is the longest line accepted.
        if (n + 1 >= sizeof h->line)
            return 0;
        h->line[n++] = h->text[h->at++];
    }
    // The text ran out before a newline, so a header cut off in the middle of a line is refused
    // rather than half read.
    if (h->at >= h->size)
        return 0;
    h->at++;
    h->line[n] = 0;
    return 1;
}

// Takes lower case only, which is what the writer's %02x produces: 'c' gives 12.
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
    if (!*word || strlen(word) > 12)
        return -1;
    long value = 0;
    for (const char *c = word; *c; c++) {
        // Signs and spaces are refused too, so -1 can only mean a bad word and not a parsed value.
        if (*c < '0' || *c > '9')
            return -1;
        value = value * 10 + (*c - '0');
    }
    return value;
}

static const char *read_score_copy(HeaderText *h, const char *name, ReplayScoreFile *copy)
{
    char expected[64];
    snprintf(expected, sizeof expected, "# file %s ", name);
    size_t prefix = strlen(expected);
    if (!next_line(h) || strncmp(h->line, expected, prefix) != 0)
        return "the header does not list the score files as Coil writes them";
    const char *rest = h->line + prefix;
    copy->present = strcmp(rest, "absent") != 0;
    copy->size = copy->present ? parse_size(rest) : 0;
    copy->kept = 0;
    if (copy->size < 0)
        return "a score file's length in the header is not a number";
    // The same cap as in read_score_file: a size of 70000 means 65536 bytes are expected to
    // follow.
    long keep = copy->size < KEPT_SCORE_BYTES ? copy->size : KEPT_SCORE_BYTES;
    while (copy->kept < keep) {
        if (!next_line(h) || strncmp(h->line, "# bytes ", 8) != 0)
            return "the header holds fewer bytes of a score file than its length";
        const char *hex = h->line + 8;
        size_t digits = strlen(hex);
        // The last test keeps the line inside bytes[]: with keep at 100 and 64 held, 72 digits
        // fill it exactly and 74 are refused. Refusing an empty line means that each pass of the
        // loop makes progress.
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

const char *read_replay_header(const char *text, size_t size, ReplayHeader *header, size_t *body)
{
    HeaderText h = {text, size, 0, {}};
    if (!next_line(&h) || strcmp(h.line, REPLAY_MAGIC) != 0)
        return "not a Coil replay: it does not start with its header";
    // The length test leaves room for the zero byte, so the strcpy below fits: at most 31
    // characters.
    if (!next_line(&h) || strncmp(h.line, "# version ", 10) != 0 || strlen(h.line + 10) >= sizeof header->version)
        return "the replay's header has no version line";
    strcpy(header->version, h.line + 10);
    // The game's rules may change between versions, and a replay only holds the keys.
    if (strcmp(header->version, COIL_VERSION) != 0) {
        // Static so that the message outlives the call; the next mismatch overwrites it.
        static char why[128];
        snprintf(why, sizeof why, "recorded by Coil %s, which this Coil %s cannot replay", header->version,
                 COIL_VERSION);
        return why;
    }
    if (!next_line(&h) || strncmp(h.line, "# recorded ", 11) != 0)
        return "the replay's header has no date line";
    for (int f = 0; f < SCORE_FILE_COUNT; f++) {
        const char *why = read_score_copy(&h, SCORE_FILES[f], &header->files[f]);
        if (why)
            return why;
    }
    // next_line has already stepped over this line's newline, so h.at is then the first byte of
    // the body. *body is set only on success, while *header may be partly filled after a failure.
    if (!next_line(&h) || strcmp(h.line, "# end of header") != 0)
        return "the replay's header does not end where it should";
    *body = h.at;
    return nullptr;
}

const char *write_score_copies(const ReplayHeader *header, const char *folder)
{
    for (int f = 0; f < SCORE_FILE_COUNT; f++) {
        const ReplayScoreFile &copy = header->files[f];
        char path[4096];
        if (!join_path(path, sizeof path, folder, SCORE_FILES[f]))
            return "the scratch folder's path is too long";
        // A folder the caller named may still hold this file from an earlier replay, so absence
        // has to be made, not assumed.
        if (!copy.present) {
            unlink(path);
            continue;
        }
        int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return "cannot write the recorded score files into the scratch folder";
        // Only the kept bytes come back: a file recorded with size 70000 is written with 65536.
        int written = write_all(fd, (const char *)copy.bytes, copy.kept);
        // close comes first in the test so that the descriptor is released even after a failed
        // write; it can also report a write error itself.
        if (close(fd) != 0 || !written)
            return "cannot write the recorded score files into the scratch folder";
    }
    return nullptr;
}

const char *make_scratch_folder(const ReplayHeader *header, const char *folder, char *path, size_t size)
{
    // The links need this absolute path, since a relative target would be looked up from the
    // scratch folder.
    char here[4096];
    if (!getcwd(here, sizeof here))
        return "cannot tell which folder holds the datafiles";
    if (folder) {
        // A folder that already exists is accepted, so the same one can serve several replays.
        if (mkdir(folder, 0755) != 0 && errno != EEXIST)
            return "cannot make the folder for the replay's score files";
        if (!realpath(folder, path) || strlen(path) >= size)
            return "cannot reach the folder for the replay's score files";
    } else {
        const char *tmp = getenv("TMPDIR");
        if (!tmp || tmp[0] != '/')
            tmp = "/tmp";
        // mkdtemp replaces the six X's in place, so path ends up holding the name of the folder it
        // made.
        if (snprintf(path, size, "%s/coil-replay-XXXXXX", tmp) >= (int)size || !mkdtemp(path))
            return "cannot make a scratch folder for the replay";
    }
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        char from[4096], to[4096];
        if (!join_path(from, sizeof from, here, entry.file_name) || !join_path(to, sizeof to, path, entry.file_name))
            return "the datafiles' folder's path is too long";
        // symlink fails when the name exists, as it does when a named folder is used again.
        unlink(to);
        if (symlink(from, to) != 0)
            return "cannot link the datafiles into the replay's folder";
    }
    return write_score_copies(header, path);
}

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
    // rmdir removes only an empty folder, so the links, score files and lock go first; if anything
    // else is in there, the folder stays.
    rmdir(path);
}
