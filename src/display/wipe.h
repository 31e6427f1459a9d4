// wipe.h: the right-to-left wipe between two screens
#pragma once

void wipe_screen();
