// replay_label.h: the label under the board while a kept game is watched: whose game it is
#pragma once

// The name (six letters with blanks) and the score's digits, ones first, that it shows.
void set_replay_label(const char name[6], const int score_digits[4]);
// Draws it into the back buffer, over the frame.
void draw_replay_label();
