// main_menu.h: the main menu, which owns the navigation between screens
#pragma once

extern int menu_cursor;

void main_menu();
