// info_screen.h: the information picture
#pragma once

void info_screen();
