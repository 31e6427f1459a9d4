// main_menu.h: the main menu, which owns the navigation between screens
#pragma once

extern int menu_cursor;
extern const int MENU_POINTER_X;
extern const int MENU_POINTER_Y[5];

void main_menu();
