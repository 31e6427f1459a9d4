// coil.cpp: the game's main routine on a real display, keyboard, timer and sound card
#include <allegro.h>

#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "data/assets.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/frame_loop.h"
#include "replay/replay_label.h"
#include "base/host.h"
#include "input/keys.h"
#include "base/random.h"
#include "base/settings.h"
#include "sound/sound.h"
#include "desktop.h"
#include "gamepad.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay_watch/kept_replays.h"
#include "replay_watch/playback.h"
#include "scores/challenge.h"
#include "game/counters.h"
#include "game/game_screen.h"
#include "game/items.h"
#include "game/name_entry.h"
#include "game/ranking.h"
#include "game/snake.h"
#include "screens/main_menu.h"
#include "start.h"

static std::atomic<int> close_requested{0};

// Watching a replay: the keyboard and the pad only end it, play it faster or switch the
// display. A game watched from the table goes back to the table when it is over.
struct Watch {
    int on;
    int from_table;
    char player_folder[4096];   // which a watch from the table leaves for the replay's scratch folder
    std::atomic<int> ended;
    std::atomic<int> right_held;
    int pad_back_held, pad_right_held;
    int effects_aside;   // the effects' setting while they are left out for playing faster, else -1
    std::atomic<char> let_go[KEY_MAX];   // keys let go during it, which the run's keyboard hears of after
};
static Watch watch;
static const int FAST_FORWARD = 4;
static int asked_to_record = 0;

// Posted by every tick, key change, pad poll and close-button press: all that can end an idle wait.
static sem_t wake_up;

static void close_button_pressed()
{
    close_requested.store(1);
    sem_post(&wake_up);
}
END_OF_FUNCTION(close_button_pressed)

// A logout, a kill or Ctrl+C ends the game through its own way out, as the close button
// does, with the exit status 128 + the signal's number.
static const int LEAVING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
static int inherited_ignored[std::size(LEAVING_SIGNALS)];
static volatile sig_atomic_t caught_signal = 0;

static void leaving_signal(int number)
{
    int saved = errno;
    caught_signal = number;
    sem_post(&wake_up);
    errno = saved;
}

// Before allegro_init: a game started in the background from a script inherits SIGINT
// ignored, and must keep ignoring it.
static void note_ignored_signals()
{
    for (size_t i = 0; i < std::size(LEAVING_SIGNALS); i++) {
        struct sigaction now;
        inherited_ignored[i] = sigaction(LEAVING_SIGNALS[i], nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    }
}

// After allegro_init, whose own handlers shut the library down and leave the process
// running when the signal was ignored before.
static void catch_leaving_signals()
{
    for (size_t i = 0; i < std::size(LEAVING_SIGNALS); i++) {
        struct sigaction action = {};
        action.sa_handler = inherited_ignored[i] ? SIG_IGN : leaving_signal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(LEAVING_SIGNALS[i], &action, nullptr);
    }
}

// From here on a second signal waits: the library puts its old handlers back as it shuts down.
static void hold_leaving_signals()
{
    sigset_t held;
    sigemptyset(&held);
    for (int number : LEAVING_SIGNALS)
        sigaddset(&held, number);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

static int leaving_status()
{
    int number = caught_signal;
    return number ? 128 + number : 0;
}

static timespec monotonic_time(long long ns)
{
    return {static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
}

static const int RETRACE_RATE = 70;
static const long long RETRACE_NS = 1000000000LL * BPS_TO_TIMER(RETRACE_RATE) / TIMERS_PER_SECOND;

// The simulated retrace count moves only when the timer thread wakes, so both timers note
// when they see it move; that moment and the retrace period predict the next move.
static int retrace_seen = 0;
static std::atomic<long long> retrace_seen_at{0};

static void note_retrace()
{
    int count = retrace_count;
    if (count != retrace_seen) {
        retrace_seen = count;
        retrace_seen_at.store(monotonic_ns());
    }
}
END_OF_FUNCTION(note_retrace)

static void tick_and_wake()
{
    note_retrace();
    if (watch.on)
        pace_replay(watch.right_held.load() || watch.pad_right_held ? FAST_FORWARD : 1);
    else
        tick_handler();
    sem_post(&wake_up);
}
END_OF_FUNCTION(tick_and_wake)

// Allegro calls this after it has updated key[], so a woken loop sees the new state. The
// keys that switch between full screen and a window never reach the screens. When the
// focus moves the library lets go of every key; a taken key still held stays taken, or
// its repeats would reach the screens once Alt is up.
static void key_changed(int scancode)
{
    int code = scancode & 0x7f, pressed = !(scancode & 0x80);
    if (watch.on && !(pressed && is_switch_key(code)) && !(!pressed && key_taken(code))) {
        if (code == KEY_ESC && pressed)
            watch.ended.store(1);
        if (code == KEY_RIGHT)
            watch.right_held.store(pressed);
        if (!pressed)
            watch.let_go[code].store(1);
        sem_post(&wake_up);
        return;
    }
    if (!pressed && key_taken(code) && switch_key_down(code)) {
        sem_post(&wake_up);
        return;
    }
    if (note_key(code, pressed, pressed && is_switch_key(code)))
        request_switch();
    sem_post(&wake_up);
}
END_OF_FUNCTION(key_changed)

// While a pad is present the library's poll must come often, whether or not a tick is due.
static void pad_wake()
{
    sem_post(&wake_up);
}
END_OF_FUNCTION(pad_wake)

static void focus_changed()
{
    note_focus_change();
    sem_post(&wake_up);
}
END_OF_FUNCTION(focus_changed)

// On X11 the library simulates the retrace with a count that its timer thread advances
// only when it wakes, which with no timer due is every 27 ms, so vsync() waited 27 ms each
// frame, polling all the while. A timer at the simulated retrace rate keeps the count
// moving, so a frame waits for one simulated retrace, as on a real screen.
static void retrace_pace()
{
    note_retrace();
}
END_OF_FUNCTION(retrace_pace)

static void install_period(long period)
{
    install_int_ex(tick_and_wake, period);
    install_int_ex(retrace_pace, BPS_TO_TIMER(RETRACE_RATE));
}

// How long before the predicted retrace vsync() takes over: a few timer-thread latencies.
static const long long RETRACE_MARGIN_NS = 1500000;

// vsync() polls with rest(1) until the retrace count moves, fourteen wake-ups when a frame
// is drawn just after a retrace; sleeping through most of that leaves it one or two. A
// wrong guess only makes vsync() wait for the retrace after, well inside the tick.
static void sleep_until_near_retrace()
{
    long long seen = retrace_seen_at.load();
    if (!seen)
        return;
    long long now = monotonic_ns();
    long long next = seen + RETRACE_NS * ((now - seen) / RETRACE_NS + 1);
    long long wake = next - RETRACE_MARGIN_NS;
    if (wake <= now)
        return;
    timespec until = monotonic_time(wake);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

// A switch asked for while frames are due happens before the next one is copied.
static void before_frame()
{
    tend_desktop();
    sleep_until_near_retrace();
}

// Nothing the loops react to goes without a post, so this only bounds the sleep in case.
static const long IDLE_CHECK_NS = 50000000;

// The close button and the leaving signals leave from any screen as the menu's exit row
// does. Otherwise the loop sleeps until something it reacts to happens, so an idle screen
// costs next to no CPU; a stale wake-up only sends the loop round once more.
static void wait_between_ticks()
{
    if (close_requested.load() || caught_signal) {
        hold_leaving_signals();
        record_close();
        export_challenge();
        stop_recording(asked_to_record);
        shut_down();
        exit(leaving_status());
    }
    tend_desktop();
    timespec until = monotonic_time(monotonic_ns() + IDLE_CHECK_NS);
    sem_clockwait(&wake_up, CLOCK_MONOTONIC, &until);
}

// The pad while watching: B ends the watch, a push right plays it faster.
static void watch_pad()
{
    int back;
    look_after_pad_watching(&back, &watch.pad_right_held);
    if (back && !watch.pad_back_held)
        watch.ended.store(1);
    watch.pad_back_held = back;
}

// Effects are left out while the game plays faster, so that none sounds faster than it was played.
static void follow_fast_forward()
{
    int fast = watch.right_held.load() || watch.pad_right_held;
    if (fast && watch.effects_aside < 0) {
        watch.effects_aside = settings.effects_on;
        settings.effects_on = 0;
    } else if (!fast && watch.effects_aside >= 0) {
        settings.effects_on = watch.effects_aside;
        watch.effects_aside = -1;
    }
}

// Watching: the next recorded wake-up once its ticks are due; nothing moves while the
// window is without the focus. From the command line the last frame stays until Escape or
// the close button; from the table the watch ends with the replay, or at Escape or B.
static void watch_between_ticks()
{
    if (close_requested.load() || caught_signal || (watch.ended.load() && !watch.from_table)) {
        hold_leaving_signals();
        // The challenge is the player's folder's, not the scratch folder's.
        if (watch.from_table && chdir(watch.player_folder) != 0)
            fprintf(stderr, "coil: cannot go back to %s\n", watch.player_folder);
        leave_replay_folder();
        if (watch.from_table) {
            record_close();
            export_challenge();
            stop_recording(asked_to_record);
        }
        shut_down();
        exit(leaving_status());
    }
    follow_fast_forward();
    if (watch.from_table && (watch.ended.load() || replay_ended())) {
        leaving_every_screen = 1;
        return;
    }
    tend_desktop();
    if (!window_focused())
        hold_replay();
    else if (play_next_wake())
        return;
    timespec until = monotonic_time(monotonic_ns() + IDLE_CHECK_NS);
    sem_clockwait(&wake_up, CLOCK_MONOTONIC, &until);
}

static void start_watching()
{
    // Nothing of a watch before carries over, however it ended.
    watch.on = 1;
    watch.ended.store(0);
    watch.right_held.store(0);
    watch.pad_back_held = 1;   // the press that chose to watch is not the one that ends it
    watch.pad_right_held = 0;
    watch.effects_aside = -1;
    for (auto &key : watch.let_go)
        key.store(0);
    hold_replay();
    set_focus_losses_silent(1);
    host.wait = watch_between_ticks;
    host.poll_pad = watch_pad;
    char name[6];
    int score[4];
    // A kept replay is one game, whose row the label names; a run's recording may hold many.
    if (replay_starts_at_game() && replay_row(name, score)) {
        set_replay_label(name, score);
        host.overlay = draw_replay_label;
    }
}

// Enter on a table row whose game is kept: that game is played from its first board in a
// scratch folder, the run's own recording and state set aside, and the table comes back
// as it was. Nothing of the watch reaches the run's recording.
static void watch_table_row(int rank)
{
    const char *path = kept_row_path(rank);
    const char *why = path ? load_replay(path) : "the row's replay is gone";
    if (!why && !replay_starts_at_game())
        why = "the row's replay does not start at its game";
    if (!why && !getcwd(watch.player_folder, sizeof watch.player_folder))
        why = "cannot tell which folder this is";
    if (!why)
        why = enter_replay_folder();
    if (why) {
        fprintf(stderr, "coil: cannot watch row %d: %s\n", rank, why);
        return;
    }
    // The run's game records as they stand on the table screen, put back after the watch.
    Settings live = settings;
    long draws = random_draws();
    Snake live_snake = snake;
    Food live_food = food;
    Bonus live_bonus = bonus;
    Counters live_counters = counters;
    NameEntry live_name_entry = name_entry;
    Ranking live_ranking = ranking;
    pause_recording(1);
    watch.from_table = 1;
    start_watching();
    reset_game();
    clear_counters();
    start_kept_game(replay_header.game);
    run_game();
    // Back to the run as it was before the watch, its keys and pad included.
    leaving_every_screen = 0;
    watch.on = watch.from_table = 0;
    host.wait = wait_between_ticks;
    host.poll_pad = look_after_pad;
    host.overlay = nullptr;
    set_focus_losses_silent(0);
    release_every_code();
    for (int code = 0; code < KEY_MAX; code++)
        if (watch.let_go[code].exchange(0))
            note_key(code, 0, 0);
    look_after_pad();
    take_key_events();
    spend_pad_codes();
    forget_presses();
    if (chdir(watch.player_folder) != 0)
        fprintf(stderr, "coil: cannot go back to %s\n", watch.player_folder);
    leave_replay_folder();
    if (live.music_on && !settings.music_on)
        start_sample(SOUND_MUSIC, 255, 128, 1000, 1);
    else if (!live.music_on && settings.music_on)
        stop_music();
    settings = live;
    restore_random_draws(draws);
    snake = live_snake;
    food = live_food;
    bonus = live_bonus;
    counters = live_counters;
    name_entry = live_name_entry;
    ranking = live_ranking;
    forget_name_entry();
    // The table screen reads the player's table again as the watch returns.
    ticks_arrived.store(0);
    tick_counter.store(0);
    set_tick_rate(settings.menu_speed);
    pause_recording(0);
}

static void fail(const char *what, const char *detail)
{
    fprintf(stderr, "coil: %s%s%s\n", what, detail && *detail ? ": " : "", detail ? detail : "");
    if (watch.on)
        leave_replay_folder();
    exit(1);
}

// Every run is recorded, into the replay folder unless --record names a file, so that a
// game that makes the table can keep its replay; the header holds the score files as the
// game is about to read them.
static void start_recording_run(const Options &options)
{
    tidy_replays();
    if (!options.record) {
        record_session();
        return;
    }
    const char *why = start_recording(options.record, "");
    if (why) {
        fprintf(stderr, "coil: cannot write the replay %s: %s\n", options.record, why);
        exit(2);
    }
    asked_to_record = 1;
}

int main(int argc, char **argv)
{
    Options options = parse_options(argc, argv);
    if (options.action == OPTIONS_WRONG) {
        fprintf(stderr, "coil: %s\n%s", options.wrong, USAGE);
        return 2;
    }
    if (options.action == OPTIONS_HELP) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (options.action == OPTIONS_VERSION) {
        printf("coil %s\n", COIL_VERSION);
        return 0;
    }
    if (options.replay) {
        const char *why = load_replay(options.replay);
        if (why) {
            fprintf(stderr, "coil: %s\n", why);
            return 2;
        }
    } else {
        start_recording_run(options);
    }
    // The game reads held keys, never typed text, so the X input method's table of compose
    // sequences is of no use; parsing it took a third of the start-up.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    prepare_desktop();
    note_ignored_signals();
    if (allegro_init() != 0)
        fail("cannot start: no display could be reached", allegro_error);
    sem_init(&wake_up, 0, 0);
    catch_leaving_signals();
    install_keyboard();
    filter_keys(1);
    keyboard_lowlevel_callback = key_changed;
    set_display_switch_callback(SWITCH_IN, focus_changed);
    set_display_switch_callback(SWITCH_OUT, focus_changed);
    set_window_title("Coil");
    set_close_button_callback(close_button_pressed);
    set_color_depth(32);
    int status;
    const char *refused = open_desktop(options, &status);
    if (refused) {
        fprintf(stderr, "coil: %s\n%s", refused, status == 2 ? USAGE : "");
        exit(status);
    }
    int sound = start_sound();
    host.install_period = install_period;
    host.near_retrace = before_frame;
    host.sound_ready = sound;
    host.display_ready = 1;
    if (options.replay) {
        const char *why = enter_replay_folder();
        if (why)
            fail(why, nullptr);
        start_watching();
    } else {
        host.wait = wait_between_ticks;
        host.poll_pad = look_after_pad;
        host.row_saved = keep_row_replay;
        host.kept_rows = kept_rows;
        host.watch_row = watch_table_row;
    }
    start_pad(pad_wake);
    const char *why = start_program();
    if (why)
        fail(why, nullptr);
    if (watch.on && replay_header.starts_at_game)
        play_from_game_start(replay_header.game);
    else
        main_menu();
    if (watch.on)
        leave_replay_folder();
    else
        stop_recording(asked_to_record);
    shut_down();
    return 0;
}
END_OF_MAIN()
