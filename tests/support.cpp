// support.cpp: shared pieces of the tests
#include "support.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ftw.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/assets.h"
#include "base/clock.h"
#include "base/host.h"
#include "display/redraw.h"
#include "base/settings.h"
#include "game/counters.h"
#include "tables/layout.h"

// Lets tests run the game in two ways: inside the test process, drawing to memory bitmaps, or as a
// separate runner fed a text script. In process, the game's trace hook appends to trace_lines,
// which start_game_in_process() empties each time. A separate run passes its script, trace and
// errors through files in a play folder and hands the results back in a RunResult. Both ways use
// folders from make_play_dir(), which lists them in made_dirs for a GoogleTest listener to deal
// with as each test ends. The remaining helpers build script lines, score tables and failing
// writes.
std::vector<std::string> trace_lines;

static void capture(const char *line)
{
    trace_lines.push_back(line);
}

void clear_trace()
{
    trace_lines.clear();
}

std::vector<std::string> traced(const std::string &prefix)
{
    std::vector<std::string> out;
    for (const std::string &line : trace_lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

void release_keys()
{
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
}

void hold_keys(const std::vector<int> &scancodes)
{
    release_keys();
    for (int k : scancodes)
        key[k] = 1;
}

std::string scratch_root()
{
    const char *tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// A nonzero return makes nftw stop, so the first entry that cannot be removed leaves the rest of
// its folder in place.
static int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// The folders this test made: removed when it passes, kept and named when it fails.
static std::vector<std::string> made_dirs;

class ScratchCleaner : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &test) override
    {
        // FTW_DEPTH visits a folder's contents before the folder, which remove() needs to be
        // empty. FTW_PHYS keeps the walk from following the links, so the datafiles they point to
        // stay.
        for (const std::string &dir : made_dirs) {
            if (test.result()->Failed())
                fprintf(stderr, "%s.%s kept its folder %s\n", test.test_suite_name(), test.name(), dir.c_str());
            else
                nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
        }
        made_dirs.clear();
    }
};

// Registers the cleaner during static initialisation, before any test runs. The comma expression
// exists to give the variable a value, and GoogleTest's listener list owns the object.
[[maybe_unused]] static const int cleaner_added = (testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleaner), 0);

std::string make_play_dir()
{
    std::string pattern = scratch_root() + "/coil-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    std::string dir = mkdtemp(&pattern[0]);
    made_dirs.push_back(dir);
    for (const AssetCatalogueEntry &entry : ASSET_CATALOGUE) {
        std::string from = std::string(COIL_PLAY_DIR) + "/" + entry.file_name;
        std::string to = dir + "/" + entry.file_name;
        if (symlink(from.c_str(), to.c_str()) != 0)
            perror(to.c_str());
    }
    return dir;
}

void start_game_in_process()
{
    static bool library_up = false;
    std::string dir = make_play_dir();
    if (chdir(dir.c_str()) != 0)
        perror(dir.c_str());
    if (!library_up) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        // Must come before the bitmaps, since create_bitmap uses the current colour depth.
        set_color_depth(32);
        screen = create_bitmap(640, 480);
        back_buffer = create_bitmap(640, 480);
        wipe_buffer = create_bitmap(640, 480);
        const char *why = load_assets();
        if (why) {
            fprintf(stderr, "%s\n", why);
            abort();
        }
        host.trace = capture;
        library_up = true;
    }
    clear_bitmap(screen);
    clear_bitmap(back_buffer);
    clear_bitmap(wipe_buffer);
    forget_backdrop();
    release_keys();
    reset_settings();
    tick_counter.store(0);
    // Comes last so that anything the resets above trace is dropped too.
    clear_trace();
}

std::vector<unsigned char> read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char *)bytes.data(), bytes.size());
}

static std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult run_headless(const std::string &dir, const std::string &script, const std::string &options, long file_limit)
{
    std::string script_path = dir + "/script.txt";
    std::string out_path = dir + "/trace.txt";
    std::string err_path = dir + "/errors.txt";
    {
        // The inner block closes the stream, so the whole script is on disk before the shell reads
        // it.
        std::ofstream s(script_path);
        s << script;
    }
    std::string limit = file_limit > 0 ? "prlimit --fsize=" + std::to_string(file_limit) + " " : "";
    std::string run = "COIL_CHECK_BACKDROP=1 exec " + limit + "'" COIL_HEADLESS "' " + options + " < '" + script_path +
                      "' 2> '" + err_path + "'";
    std::string command = "cd '" + dir + "' && " + run + " > '" + out_path + "'";
    // The trace goes through a pipe, which no size limit touches; SIGXFSZ ignored turns a
    // write past the limit into an error, as a full disk refuses it.
    if (file_limit > 0)
        command = "cd '" + dir + "' && trap '' XFSZ && { (" + run + "); echo $? > status.txt; } | cat > '" + out_path +
                  "'; exit $(cat status.txt)";
    int raw = system(command.c_str());
    RunResult result;
    // A runner killed by signal 9 gives 137 either way. Without a limit, exec puts it in the
    // shell's place, so raw holds the signal. With one, the subshell's $? is already 137 and
    // travels through status.txt, because a pipeline exits with the status of its last command,
    // here cat.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::istringstream trace(slurp(out_path));
    for (std::string line; std::getline(trace, line);)
        result.lines.push_back(line);
    result.errors = slurp(err_path);
    // Whatever a test expects, the runner's own guards hold: no frame left partly redrawn
    // (status 3) and no game running on without waiting (status 4).
    EXPECT_NE(result.status, 3) << result.errors;
    EXPECT_NE(result.status, 4) << result.errors;
    return result;
}

int find_line(const std::vector<std::string> &lines, const std::string &line, int from)
{
    for (int i = from; i < (int)lines.size(); i++)
        if (lines[i] == line)
            return i;
    return -1;
}

std::string taps(const std::string &key, int count)
{
    std::string lines;
    for (int i = 0; i < count; i++)
        lines += "tap " + key + "\ntick\n";
    return lines;
}

std::string menu_moves_to(const std::string &label)
{
    for (int row = 1; row <= MAIN_MENU_ROWS; row++) {
        if (label != MENU_ROWS[row - 1].label)
            continue;
        return taps("DOWN", row - 1);
    }
    // The failure does not stop the test: the empty script leaves the pointer on row 1.
    ADD_FAILURE() << "no menu row is labelled " << label;
    return "";
}

std::string menu_pointer(int row)
{
    return "draw menu 1 " + std::to_string(MENU_POINTER_X) + " " + std::to_string(MENU_ROWS[row - 1].pointer_y);
}

std::string choose_menu_row(const std::string &label)
{
    return "tick\n" + menu_moves_to(label) + "keys ENTER\nidle\nkeys\ntick 7\n";
}

// Both arguments need ten entries. Digits are stored units first: a total of 500 becomes 0, 0, 5,
// 0, and digits above the thousands are dropped. Names start at byte 0, scores at 60, foods at
// 100, bonuses at 130 and letters at 150, so rank 9's score begins at 60 + 4 * 9 = 96.
std::vector<unsigned char> table_file(const std::vector<int> &totals, const std::string &letters)
{
    std::vector<unsigned char> b(160, 0);
    for (int r = 0; r < 10; r++) {
        const char name[6] = {'r', (char)('a' + r), ' ', ' ', ' ', ' '};
        memcpy(&b[6 * r], name, 6);
        for (int n = 0, v = totals[r]; n < 4; n++, v /= 10)
            b[60 + 4 * r + n] = v % 10;
        b[100 + 3 * r] = r;           // foods: r
        b[130 + 2 * r + 1] = 1;       // bonuses: 10
        b[150 + r] = letters[r];
    }
    return b;
}

// The extern declaration in support.h gives this constant external linkage; without it, a const
// here would be private to this file.
const std::vector<int> FALLING = {500, 400, 300, 200, 100, 90, 80, 70, 60, 50};

void set_score(int total)
{
    clear_counters();
    // Units go first: 1234 is stored as 4, 3, 2, 1.
    for (int n = 0; n < 4; n++, total /= 10)
        counters.score_digits[n] = total % 10;
}

std::string said_with_writes_cut_short(void (*save)())
{
    struct rlimit old_limit, small;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    small = old_limit;
    // Lowers just the soft limit; the hard one stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 100;
    // By default SIGXFSZ ends the process. It is ignored before the limit drops and restored after
    // the limit is lifted, so an oversized write comes back as an error throughout.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    save();
    std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    return said;
}
