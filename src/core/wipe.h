// wipe.h: the right-to-left wipe between two screens
#pragma once

extern int wipe_width;

void wipe_screen();
