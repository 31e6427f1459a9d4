// png.h: writes a bitmap as a PNG file, for the runner's snapshots and the contact sheet
#pragma once

struct BITMAP;

// Returns 0 on success, -1 when the file cannot be written.
int save_png(const char *path, BITMAP *bitmap);
