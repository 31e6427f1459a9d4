// recorder.h: the replay written as the game runs: what each wake-up took in
#pragma once

// Starts a replay at `path` (made afresh), its header holding the score files in
// `score_folder` as they are now. Returns null, or why the file cannot be written.
const char *start_recording(const char *path, const char *score_folder);
int recording();
const char *recording_path();

// A wake-up's key and pad events in the order taken in, then the wake-up itself with the
// ticks and focus losses it took in. Each wake-up that took in anything reaches the file
// at once, so a game that ends any way at all leaves a replay up to its last wake-up.
void record_key_event(int code, int kind);
void record_wake(int ticks, int focus_lost);

// The close button ended the game.
void record_close();

// A game begins: marks it, with what starts it exactly; `carried` is what the game keeps
// from before it ("pending P bonus X,Y": the ticks still due in this wake-up, the last
// bonus's cell).
void record_game_start(const char *carried);

// A claim of the game's, written at once as a comment line, so that a replay played by
// a build that differs is caught where it parts: "check ..." or "row ...".
void record_claim(const char *claim);

// Writes to `path`, a new file, the replay of the game begun at the last game start up
// to now: a header with what starts it, then that game's lines. Returns 0 when it cannot.
int keep_game_recording(const char *path);

// Cuts the same from the recording at `from` up to and including its line `row_line`
// (a "# row ..." claim); for a run that ended before it could keep the replay.
int cut_game_recording(const char *from, const char *row_line, const char *path);

// While a kept game is watched the run's own input is not the game's: nothing is recorded.
// Resuming writes, with the next wake-up, what the keys did meanwhile, so the recording
// goes on from the keys the game has then: the keys let go as releases, the keys pressed
// since as held; the pad's codes then held are taken as spent, and written as let go.
void pause_recording(int paused);

// Stops writing; the file is removed unless `keep`.
void stop_recording(int keep);
